// The trick-winner rule and the save of a classic match in the middle of a deal.

#include <benchmark/benchmark.h>

#include "cardgame/rules/KorvelDeck.h"
#include "cardgame/rules/KorvelGameData.h"
#include "cardgame/rules/KorvelUtility.h"
#include "engine/storage/FileIO.h"
#include "tests/support/EngineFixture.h"

namespace {

using Korvel::KorvelCard;
using ZUNDRA_KIT::CardType;

// Seats 0 and 2 play the 7 and 11 of hearts, seats 1 and 3 the 9 and 14 of spades. With spades as
// trump the trick holds two trumps, so finding a trump is not enough to settle the winner; their
// values differ too.
ZUNDRA_KIT::RoundData TrumpedTrick() {
    ZUNDRA_KIT::RoundData trick;
    const int values[] = {7, 9, 11, 14};
    const CardType suits[] = {CardType::HEART, CardType::SPADE, CardType::HEART, CardType::SPADE};
    for (int seat = 0; seat < 4; ++seat) {
        auto card =
            std::make_shared<KorvelCard>(suits[seat], values[seat], Korvel::KorvelDeck::PointsOfValue(values[seat]));
        // Set by hand, since the cards are placed straight into the trick without going through
        // play.
        card->playedAsTrump = suits[seat] == CardType::SPADE;
        trick.playedCards.Set(seat, {card});
    }
    return trick;
}

void BM_TrickWinner(benchmark::State& state) {
    // Built once outside the loop, so the timing covers the rule and not the making of cards.
    ZUNDRA_KIT::RoundData trick = TrumpedTrick();
    for (auto _ : state) {
        // Keeps the otherwise unused result from letting the compiler drop the call.
        benchmark::DoNotOptimize(
            Korvel::KorvelUtility::GetMaxCardHolderIndexWRtoTrump(trick, Korvel::KVCardType::SPADE));
    }
}
BENCHMARK(BM_TrickWinner);

// Fifth trick of the fourth deal, two cards on the table, the deal's deck order still kept.
Korvel::KorvelGameData MidDeal() {
    Korvel::KorvelGameData data;
    const auto deck = Korvel::KorvelDeck::MakeSortedDeck();
    // One running index deals the whole position, so no deck entry is used twice. It takes 16 for
    // the finished tricks, 2 for the table and 14 for the hands, 32 in all, which the deck must
    // hold.
    std::size_t next = 0;
    for (int t = 0; t < 4; ++t) {
        auto trick = ZUNDRA_KIT::NewRoundData();
        for (int seat = 0; seat < 4; ++seat) trick->playedCards.Set(seat, {deck->at(next++)});
        // Each seat wins one of the four tricks.
        trick->winnerPlayerIndex = t % 4;
        data.PreviousRoundData().push_back(trick);
    }
    data.CurrentRoundData()->playedCards.Set(0, {deck->at(next++)});
    data.CurrentRoundData()->playedCards.Set(1, {deck->at(next++)});
    for (int seat = 0; seat < 4; ++seat) {
        auto hand = ZUNDRA_KIT::NewCardList();
        // Seats 0 and 1 have already played to the current trick, so they hold 3 cards against 4
        // for the others. Every seat then accounts for 8 cards: 4 + 1 + 3 or 4 + 0 + 4.
        for (int i = 0; i < (seat < 2 ? 3 : 4); ++i) hand->push_back(deck->at(next++));
        data.NonPlayedCards().Set(seat, hand);
        // Seat 1 is the one seat with a non-zero call.
        data.AllPlayerCallsInLastGame().Set(seat, seat == 1 ? 18 : 0);
        data.AllPlayerAvatarIndices().Set(seat, 500 + seat);
        data.AllPlayerAvatarNames().Set(seat, "Seat " + std::to_string(seat));
    }
    // Shares the first card object of seat 1's hand rather than copying it, so the hands must be
    // dealt first. The cast is unchecked and relies on the deck holding KorvelCard objects.
    data.seventhCardOfPlayers.Set(1, std::static_pointer_cast<KorvelCard>(data.NonPlayedCards()[1]->front()));
    for (int d = 0; d < 3; ++d) {
        auto game = std::make_shared<ZUNDRA_KIT::GameData>();
        // The two scores cancel out: the three earlier deals store 0 and 0, 1 and -1, 2 and -2.
        game->scoreOfAllPlayers = {{0, d}, {1, -d}};
        data.AllGameData().push_back(game);
    }
    data.LastBuiltDeck = deck;
    data.gameID = "KV26122716000000";
    data.matchID = "DEVICEKBC0ABC123";
    return data;
}

void BM_SerializeMidDeal(benchmark::State& state) {
    // Made before the loop and const, so each pass serializes the same position.
    const Korvel::KorvelGameData data = MidDeal();
    for (auto _ : state) benchmark::DoNotOptimize(data.Serialize());
}
BENCHMARK(BM_SerializeMidDeal);

// The whole save: the text, written to a temporary file, flushed and renamed over the session file.
void BM_SaveMidDealToFile(benchmark::State& state) {
    korvel::test::TempDir dir;
    const Korvel::KorvelGameData data = MidDeal();
    const std::string path = dir.str() + "/KorvelGData_sessionData.sav";
    // Serialization sits inside the loop on purpose: the figure is the text plus the file write,
    // and subtracting BM_SerializeMidDeal leaves roughly the cost of the file.
    for (auto _ : state) benchmark::DoNotOptimize(engine::FileIO::WriteAllText(path, data.Serialize()).Ok());
}
BENCHMARK(BM_SaveMidDealToFile);

void BM_ReadMidDeal(benchmark::State& state) {
    const std::string text = MidDeal().Serialize();
    for (auto _ : state) {
        // A fresh object for each pass, so no pass loads over the data of the one before; its
        // construction is part of the measured time.
        Korvel::KorvelGameData loaded;
        std::string error;
        benchmark::DoNotOptimize(loaded.Deserialize(text, error));
    }
}
BENCHMARK(BM_ReadMidDeal);

}  // namespace

BENCHMARK_MAIN();
