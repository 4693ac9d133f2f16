// Decoding a 2 KB STurnInformation frame into its message (goal: under 40 us) and encoding a CTurnInformation
// (goal: under 5 us).

#include <benchmark/benchmark.h>

#include <string>

#include "gameserver/messages/ClientMessages.h"
#include "gameserver/messages/DealMessages.h"
#include "gameserver/messages/SerDe.h"

namespace {

// Times both directions of the message codec in memory: a frame is assembled as JSON text and
// decoded, and a message object is encoded back to text. Each benchmark builds its SerDe and its
// input once before the timed loop, so a pass costs only the conversion and the disposal of its
// result. Card yields one card object, which TurnFrame places on the table, in the hand and as the
// seventh card.
std::string Card(const char* suit, int value) {
    return std::string(R"({"cardType":")") + suit + R"(","value":)" + std::to_string(value) + "}";
}

// A turn late in a deal, padded with the server's ids to about 2 KB.
std::string TurnFrame() {
    std::string hand;
    const char* suits[] = {"CLUB", "DIAMOND", "HEART", "SPADE"};
    // Suits repeat every four cards while the value keeps climbing, so no two cards are alike: i =
    // 0 gives CLUB 7 and i = 7 gives SPADE 14. The comma goes before every card but the first.
    for (int i = 0; i < 8; ++i) hand += (i ? "," : "") + Card(suits[i % 4], 7 + i);
    std::string frame =
        R"({"canRevealTrump":true,"canSkip":false,"roomId":"room-7f3c2a91-4b1e-4d2a-9c55-0e8b6f1d2a33",)"
        R"("type":"STurnInformation","src":"S","gameId":"korvel",)"
        R"("bases":["STurnInformation","ServerRoomMessage","ServerMessage"],"sendTime":1767225600000,)"
        R"("seq":48213,"nextPlayerPid":"pid-0000000000000000000000000000002",)"
        R"("highestBid":24,"bidWinnerPid":"pid-0000000000000000000000000000001",)"
        R"("cardsOnTable":[)" +
        Card("HEART", 14) + "," + Card("HEART", 9) + "," + Card("SPADE", 11) +
        R"(],"playedCardPIDs":["pid-0000000000000000000000000000003","pid-0000000000000000000000000000004",)"
        R"("pid-0000000000000000000000000000001"],"cardCountInHand":[5,5,4,4],"cardsInHand":[)" +
        hand + R"(],"isTrumpRevealed":true,"isSeventhCardTrump":false,"seventhCard":)" + Card("NONE", 0);
    frame += R"(,"labels":{)";
    // Padding stops by size, not by count, so it adapts when the fields above change length. The
    // last label may overshoot 1950 by less than its own length, and the two braces then close
    // labels and the frame.
    for (int i = 0; frame.size() < 1950; ++i)
        frame += (i ? "," : "") + std::string(R"("k)") + std::to_string(i) + R"(":"v-0123456789abcdef")";
    return frame + "}}";
}

void BM_DecodeTurnInformation(benchmark::State& state) {
    const std::string frame = TurnFrame();
    mg::sdk::SerDe serDe("korvel.messages");
    for (auto _ : state) {
        auto message = serDe.Deserialize(frame);
        benchmark::DoNotOptimize(message);
    }
    // Lets the report show bytes per second next to the time per frame.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_DecodeTurnInformation);

void BM_EncodeCardPlayed(benchmark::State& state) {
    mg::sdk::SerDe serDe("korvel.messages");
    const mg::common::CTurnInformation message("pid-0000000000000000000000000000001", "korvel",
                                               "room-7f3c2a91-4b1e-4d2a-9c55-0e8b6f1d2a33",
                                               mg::common::ICard{"HEART", 14});
    for (auto _ : state) {
        std::string text = serDe.Serialize(message);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_EncodeCardPlayed);

}  // namespace

BENCHMARK_MAIN();
