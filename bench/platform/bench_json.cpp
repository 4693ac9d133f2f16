// Decoding a game message of about 2 KB into its record.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "platform/json/Record.h"

namespace {

// Nested record of the message: the vector of these in SRoundStart is carried through this type's
// own Visit.
struct Player {
    std::string pid;
    std::string name;
    int seat = 0;
    std::int64_t coins = 0;
    int avatar = 0;
    int frame = 0;
    std::string avatarUrl;
    bool isBot = false;
    std::vector<int> cards;
    // One list of keys and fields serves both directions, since Decode and Encode are each run on
    // records that describe themselves only through Visit. The fields go in by reference, so a
    // decoder can fill them in place; a new field has to be named here too, or the message will
    // not carry it.
    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("name", name);
        v("seat", seat);
        v("coins", coins);
        v("avatar", avatar);
        v("frame", frame);
        v("avatarUrl", avatarUrl);
        v("isBot", isBot);
        v("cards", cards);
    }
};

struct Trick {
    int leader = 0;
    int winner = 0;
    std::vector<int> cards;
    int points = 0;
    template <class V>
    void Visit(V& v) {
        v("leader", leader);
        v("winner", winner, {.secondKey = "winnerPlayerPid"});
        v("cards", cards);
        v("points", points);
    }
};

struct SRoundStart {
    std::string type;
    std::string src;
    std::string gameId;
    std::vector<std::string> bases;
    std::int64_t sendTime = 0;
    std::int64_t seq = 0;
    std::string roomId;
    int dealer = 0;
    int bidValue = 0;
    int trumpCardType = 0;
    std::vector<Player> players;
    std::map<std::string, int> teamPoints;
    std::vector<Trick> tricks;
    std::string msg;
    // Free-form JSON with no record type of its own, so its nested objects and arrays are kept as
    // a parsed tree.
    platform::json::Tree gameData;
    template <class V>
    void Visit(V& v) {
        v("dealer", dealer, {.secondKey = "dealerIndex"});
        v("bidValue", bidValue);
        v("trumpCardType", trumpCardType);
        v("players", players);
        v("teamPoints", teamPoints);
        v("tricks", tricks);
        v("msg", msg);
        v("gameData", gameData);
        v("type", type);
        v("src", src);
        v("gameId", gameId);
        v("bases", bases);
        v("sendTime", sendTime);
        v("seq", seq, {.access = platform::json::Access::WriteOnly});
        v("roomId", roomId);
    }
};

// Fills a record and encodes it, so the text being decoded comes from the same Visit lists that
// read it back. All values are fixed or derived from loop indices, which keeps the message
// identical from run to run.
std::string GameMessage() {
    SRoundStart m;
    m.type = "SRoundStart";
    m.src = "S";
    m.gameId = "korvel-7f3a9c2e-1b44-4d0e-9a8f-12ab34cd56ef";
    m.bases = {"SRoundStart", "SRoomMessage", "ServerMessage"};
    m.sendTime = 1766851200123;
    m.seq = 4711;
    m.roomId = "room-0042-ab12cd34";
    m.dealer = 2;
    m.bidValue = 160;
    m.trumpCardType = 3;
    for (int s = 0; s < 4; ++s) {
        Player p;
        p.pid = "P00000000" + std::to_string(1000 + s);
        p.name = "Player name " + std::to_string(s);
        p.seat = s;
        p.coins = 1234567 + s;
        p.avatar = s + 3;
        p.frame = 11 - s;
        p.avatarUrl = "https://cdn.example.org/avatars/" + std::to_string(4000 + s) + "/large.png?v=12";
        p.isBot = s == 3;
        p.cards = {1, 5, 9, 13, 17, 21, 25, 29};
        m.players.push_back(p);
    }
    m.teamPoints = {{"north", 82}, {"south", 70}};
    // The braces fill Trick in its declaration order: leader, winner, cards, points. Reordering
    // those fields would silently swap values of the same type. For t = 3 this gives leader 3,
    // winner 0, cards 3, 11, 19, 27 and 13 points.
    for (int t = 0; t < 12; ++t) m.tricks.push_back({t % 4, (t + 1) % 4, {t, t + 8, t + 16, t + 24}, 10 + t});
    // The inner quotes must be escaped in the JSON and the long dash is not ASCII, so the string
    // handling is measured on more than plain letters.
    m.msg = "Round three \"starts\" now: the dealer is seat 2 and the bid stands at 160 — good luck, everyone!";
    m.gameData = platform::json::Parse(
                     R"({"stake":500,"mode":"classic","rules":{"seventh":true,"double":true,"redouble":false},)"
                     R"("history":[[1,2,3,4],[5,6,7,8],[9,10,11,12]],"note":"a note of some length for padding"})")
                     .Value();
    return platform::json::Encode(m);
}

void BM_JsonDecodeGameMessage(benchmark::State& state) {
    // Built once ahead of the loop, so the timing covers decoding alone.
    const std::string text = GameMessage();
    for (auto _ : state) {
        auto message = platform::json::Decode<SRoundStart>(text);
        benchmark::DoNotOptimize(message);
    }
    // The total over all iterations gives the throughput in bytes per second, while the counter
    // below shows the size of a single message.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_JsonDecodeGameMessage)->Unit(benchmark::kMicrosecond);

void BM_JsonEncodeGameMessage(benchmark::State& state) {
    // The record is itself decoded from the sample text before the loop; only turning it back into
    // text is timed.
    auto message = platform::json::Decode<SRoundStart>(GameMessage()).Value();
    for (auto _ : state) benchmark::DoNotOptimize(platform::json::Encode(message));
}
BENCHMARK(BM_JsonEncodeGameMessage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
