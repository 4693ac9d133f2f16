// The soak of reconnections: the scripted game server drops the connection at seeded random moments of the trick
// play of a whole game, and after every drop the rebuilt table is compared with the server's snapshot of its own
// game before play goes on. KORVEL_RECONNECT_DROPS sets how many drops (30 unless told; 100 for the long soak).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/table/KVFinalScoreBoard.h"
#include "tests/online/match/ReconnectGameFixture.h"

namespace korvel::test {
namespace {

using gameserver::GameMoment;

std::size_t DropCount() {
    const char* text = std::getenv("KORVEL_RECONNECT_DROPS");
    const long n = text ? std::strtol(text, nullptr, 10) : 0;
    return n > 0 ? static_cast<std::size_t>(n) : 30;
}

class ReconnectSoak : public ReconnectGameFixture {};

TEST_F(ReconnectSoak, EverySeededDropOfScriptedGamesRebuildsTheServersTable) {
    // A game of six deals is always played to its sixth: a deal moves a score by one, so none passes 5 earlier.
    // A drop settles the game up to the device's next card, so a deal takes about one drop per card: the moments
    // lie in the first five deals of each game, the sixth takes what a crowded deal pushed on. Each deal's trick
    // play has at least 72 messages (eight tricks of four turns, four cards and a winner).
    constexpr int kDeals = 6;
    constexpr int kPlannedDeals = 5;
    constexpr int kTrickMessages = 72;
    const std::size_t total = DropCount();
    const std::size_t kGames = (total + 33) / 34;
    std::mt19937 random(35);
    std::size_t planned = 0;
    std::size_t turns = 0;
    for (std::size_t game = 0; game < kGames && planned < total; ++game) {
        SCOPED_TRACE("game " + std::to_string(game + 1));
        std::vector<GameMoment> moments;
        for (int deal = 0; deal < kPlannedDeals; ++deal)
            for (int message = 0; message < kTrickMessages; ++message) moments.push_back({deal, message});
        std::shuffle(moments.begin(), moments.end(), random);
        const std::size_t count = std::min((total + kGames - 1) / kGames, total - planned);
        moments.resize(count);
        planned += count;
        server.Edit([&moments, game](auto& s) {
            s.deal.play = true;
            s.deal.seed = 11 + static_cast<std::uint32_t>(game);
            s.deal.deals = kDeals;
            s.drops = moments;
        });
        LoadTable();
        // The server counts the drops of each game from its join, and records the join before it has started
        // the game's count afresh.
        for (int i = 0; i < 4000 && (server.Count("CJoinRoomMg") <= game || server.Drops("p1") != 0); ++i) Frame();
        drops = 0;
        ASSERT_TRUE(Play([this] { return server.GameOver("p1"); }, 200000)) << Seen();
        const auto* board = KorvelMP::GameManagerMP::Instance->finalScoreMp.get();
        ASSERT_TRUE(Play([board] { return board && board->status >= 0; }, 600));
        EXPECT_EQ(server.Drops("p1"), count);
        EXPECT_EQ(drops, count);
        EXPECT_TRUE(KorvelMP::GameManagerMP::Instance->finalScoreBoard->activeSelf());
        turns += 8 * kDeals;
        EXPECT_EQ(server.Count("CTurnInformation"), turns) << "one card a turn, none lost or sent twice";
    }
    EXPECT_EQ(snapshots, total) << "one restore a drop";
    EXPECT_TRUE(server.Faults().empty()) << Seen();
}

}  // namespace
}  // namespace korvel::test
