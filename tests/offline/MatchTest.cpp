// Whole offline matches with three bots and the device player answered through its seat.

#include "engine/storage/Log.h"
#include "telemetry/stats/StatsController.h"
#include "tests/offline/OfflineTable.h"

using namespace offline_test;
using Korvel::GameMode;

namespace {

// Each parameter pair is a game mode and a random seed, and each pair plays one whole match.
class MatchTest : public OfflineTable, public ::testing::WithParamInterface<std::tuple<GameMode, int>> {
protected:
    // The stats controller is a singleton. It is dropped here so that rows of one match are not
    // counted in the next.
    void TearDown() override {
        QZ::StatsController::clearInstance();
        OfflineTable::TearDown();
    }
    // Counts the recorded rows that begin with the prefix.
    int Rows(const std::string& prefix) const {
        int n = 0;
        for (const auto& row : QZ::StatsController::GetInstance()->GetRecordedRows()) n += row.rfind(prefix, 0) == 0;
        return n;
    }
};

// The match score is read from the newest deal; before any deal is finished it is 0.
int LastPoints(const Korvel::KorvelGameController* controller, int team) {
    const auto& deals = controller->mGameData->AllGameData();
    return deals.empty() ? 0 : *deals.back()->scoreOfAllPlayers.Get(team);
}

TEST_P(MatchTest, AMatchRunsToTheModesLimitAndShowsTheClampedResult) {
    const auto [mode, seed] = GetParam();
    // Created before Build, so that the row for the match start is already recorded.
    QZ::StatsController::GetSharedController("p1", "d1", "g1", 1e6f, 1e6f);
    Build(mode, static_cast<std::uint32_t>(seed));
    ASSERT_TRUE(Play([&] { return MatchOver(); }));
    const int limit = mode == GameMode::MINI ? 3 : 6;
    const int c = LastPoints(controller, 0), o = LastPoints(controller, 1);
    if (mode == GameMode::LUCKY_ROUND) {
        EXPECT_EQ(controller->mGameData->AllGameData().size(), 1u);
    } else {
        EXPECT_TRUE(std::abs(c) >= limit || std::abs(o) >= limit) << c << " " << o;
        // Every deal but the last must be below the limit, or the match went on too long. Writing
        // i + 1 < size keeps the unsigned arithmetic right for an empty list, where size - 1 would
        // wrap around.
        for (std::size_t i = 0; i + 1 < controller->mGameData->AllGameData().size(); ++i) {
            const auto& s = controller->mGameData->AllGameData()[i]->scoreOfAllPlayers;
            EXPECT_TRUE(std::abs(*s.Get(0)) < limit && std::abs(*s.Get(1)) < limit) << "deal " << i;
        }
    }
    // A tie counts as a win for the device player's team.
    const int win = c >= o ? 1 : 0;
    // The board shows clamped points: 7 appears as 6 in a classic match and -4 as -3 in a mini
    // match.
    EXPECT_TRUE(view.Has("board " + std::to_string(win) + " " + std::to_string(std::clamp(c, -limit, limit)) + " " +
                         std::to_string(std::clamp(o, -limit, limit))));
    ASSERT_EQ(Events("match_complete").size(), 1u);
    EXPECT_EQ(Param(Events("match_complete")[0], "status"), win ? "win" : "lose");
    EXPECT_EQ(Events("lead_complete").size(), controller->mGameData->AllGameData().size());
    // One start report, and after every deal its result and its stake, numbered by the deal.
    EXPECT_EQ(Rows(std::string("game_start,1,BOT,new_game,") + Korvel::GameModeName(mode) + ","), 1);
    const int deals = static_cast<int>(controller->mGameData->AllGameData().size());
    for (int lead = 1; lead <= deals; ++lead) {
        // The comma after the number keeps deal 1 from matching the rows of deal 10.
        EXPECT_EQ(Rows("gameplay," + std::to_string(lead) + ",match_end,"), 1) << lead;
        EXPECT_EQ(Rows("gameplay," + std::to_string(lead) + ",challenge,,"), 1) << lead;
    }
    EXPECT_EQ(Rows("game_end,"), 1);
}

TEST_F(OfflineTable, ALostSingleHandEndsAtOnceAndTheNextDealIsDealtByTheTricksWinner) {
    policy.acceptPrompts = true;  // the device player takes every single hand it is offered
    Build(GameMode::CLASSIC, 41);
    // Shuffles and lost single hands go into one list in the order they happen, so the entry after
    // a loss is the next deal's shuffle.
    std::vector<std::string> events;
    view.onShuffle = [&] { events.push_back("dealer " + std::to_string(game->dealerIndex)); };
    view.onBanner = [&](const std::string& title) {
        if (title == "Single Hand Lost !")
            events.push_back("lost " + std::to_string(round->currentRoundData->winnerPlayerIndex));
    };
    ASSERT_TRUE(Play([&] { return MatchOver(); }));
    int checked = 0;
    // For "lost 2" the next entry must be "dealer 2"; substr(5) cuts off "lost ". A loss that ends
    // the match has no next entry and is left out by the loop bound.
    for (std::size_t i = 0; i + 1 < events.size(); ++i)
        if (events[i].rfind("lost ", 0) == 0) {
            // The next deal starts at the seat after the winner, so the winner deals it.
            EXPECT_EQ(events[i + 1], "dealer " + events[i].substr(5));
            ++checked;
        }
    // Fails if this seed no longer produces a lost single hand, since the loop above would then
    // check nothing.
    EXPECT_GT(checked, 0);
}

TEST_F(OfflineTable, AMatchPlaysWithTheHandsOnScreenAndTheirViewsKeepInStep) {
    int mismatches = 0;
    // A hand that cannot find the view of a played card writes this log line, so counting the
    // lines counts the mismatches.
    engine::Debug::SetSink([&](engine::Debug::Level, const std::string& line) {
        if (line.find("Could not find proper CardVisual") != std::string::npos) ++mismatches;
    });
    Build(GameMode::CLASSIC, 51, false, true);
    const bool over = Play([&] { return MatchOver(); });
    // The sink refers to the local counter, so it is removed before the assertion, which may leave
    // the function early. That is why the result is kept in `over`.
    engine::Debug::SetSink(nullptr);
    ASSERT_TRUE(over);
    EXPECT_EQ(mismatches, 0);
    // After the match no hand may have a card left waiting in its queue.
    for (int s = 0; s < 4; ++s)
        EXPECT_TRUE(static_cast<ZUNDRA_KIT::CardPool*>(Seat(s)->cardPool.get())->CardsInQueue.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, MatchTest,
                         ::testing::Values(std::make_tuple(GameMode::CLASSIC, 1), std::make_tuple(GameMode::CLASSIC, 2),
                                           std::make_tuple(GameMode::MINI, 3), std::make_tuple(GameMode::PLUS, 4),
                                           std::make_tuple(GameMode::LUCKY_ROUND, 5),
                                           std::make_tuple(GameMode::LUCKY_ROUND, 6)));

}  // namespace
