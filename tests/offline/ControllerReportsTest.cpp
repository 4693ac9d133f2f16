// What the offline match controller reports at the match start, after every deal and at the match end: its
// telemetry rows, the player's profile counters, the achievement events and the start and end markers.

#include <map>

#include "engine/storage/PlayerPrefs.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/profile/LastFiveMatchData.h"
#include "sdk/game/QZSDKController.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/StatsController.h"
#include "tests/offline/OfflineTable.h"

using namespace offline_test;
using Korvel::GameMode;
using Korvel::KorvelGameData;
using LOBBY::AllAchievementPropertyIDs;

namespace {

using Ids = std::vector<AllAchievementPropertyIDs>;
using Keys = std::vector<std::string>;

// Runs the controller either alone, on a hand-made state from Controller(), or in a match built by
// OfflineTable, and reads back what it left in the stats recorder, the SDK's counter queue and the
// achievement data.
class ControllerReports : public OfflineTable {
protected:
    void SetUp() override {
        OfflineTable::SetUp();
        VerdoCache::ResetForTests();
        stats = QZ::StatsController::GetSharedController("p1", "d1", "g1", 1e6f, 1e6f);
        sdk = engine::GameObject::Create("QZSDKController")->AddComponent<QZSDK_::QZSDKController>();
        achievements = engine::GameObject::Create("Achievements")->AddComponent<LOBBY::AchievementManager>();
        Step();
    }
    void TearDown() override {
        OfflineTable::TearDown();
        QZ::StatsController::clearInstance();
        VerdoCache::ResetForTests();
    }

    /// A fresh engine, recorder, SDK and achievements for the next case of a table.
    void Fresh() {
        // The test framework calls SetUp once per test, not per table row, so a looping test has
        // to come through here. The view is a plain member that outlives TearDown, hence the new
        // one: boards and a `resumeAnswer` from the last case would otherwise still be there.
        // Pointers fetched before this call are stale after it.
        TearDown();
        view = RecordingView{};
        SetUp();
    }
    /// The rows of one counter, each cut to its first seven fields (counter to genus).
    std::vector<std::string> Rows(const std::string& counter) const {
        std::vector<std::string> out;
        for (const auto& row : stats->GetRecordedRows()) {
            // The comma belongs to the match, so a counter whose name merely begins with this one
            // is left out.
            if (row.rfind(counter + ",", 0) != 0) continue;
            std::size_t at = 0;
            // Steps from comma to comma and stops on the seventh, which the cut then drops:
            // "visit,1,game_scene,,,,,x" gives "visit,1,game_scene,,,,". A row with fewer commas
            // ends at npos and is kept whole.
            for (int field = 0; field < 7 && at != std::string::npos; ++field) at = row.find(',', at + 1);
            out.push_back(row.substr(0, at));
        }
        return out;
    }
    /// The profile counter keys sent so far, in order; `from` skips the earlier ones.
    Keys Counters(std::size_t from = 0) const {
        Keys out;
        const auto& all = sdk->PendingDataCounters();
        for (std::size_t i = from; i < all.size(); ++i) {
            // Every counter goes up by one but the deal engine's sum of the player's bids.
            if (all[i].key != "profile_data/total_bid") {
                // A wrong amount is reported here and the key is still returned, so the caller's
                // comparison of keys runs as well.
                EXPECT_EQ(all[i].data, 1) << all[i].key;
            }
            out.push_back(all[i].key);
        }
        return out;
    }
    /// The achievement events counted so far, by id.
    std::map<AllAchievementPropertyIDs, int> Achieved() const {
        std::map<AllAchievementPropertyIDs, int> out;
        // Entries still at zero are left out, so the result can be compared as a whole with
        // Once(): an event too many fails just as a missing one does.
        for (const auto& [id, entry] : achievements->NewAchData.PlayerAchievement)
            if (entry.Value > 0) out[id] = entry.Value;
        return out;
    }
    // The map a case expects when each listed event was counted exactly once; a second count of
    // the same event makes the comparison fail.
    static std::map<AllAchievementPropertyIDs, int> Once(const Ids& ids) {
        std::map<AllAchievementPropertyIDs, int> out;
        for (auto id : ids) out[id] = 1;
        return out;
    }

    /// The controller and a deal engine on their own, for one deal end or one match end.
    Korvel::KorvelGameController* Controller(GameMode mode, int client, int opponents) {
        // The session's mode and id are static, so they are set anew for every case. Besides
        // returning the controller this fills the fixture's `manager` and `game`, which the tests
        // then set up and read.
        Korvel::OfflineSession::CurrentGameMode = mode;
        Korvel::OfflineSession::CurrentGameID = "KV-test";
        InstallAnalytics();
        auto* object = engine::GameObject::Create("Controller");
        manager = object->AddComponent<ZUNDRA_KIT::GameManager>();
        manager->MATCHID = "d1KBC0ABC123";
        game = object->AddComponent<Korvel::KorvelGame>();
        auto* made = object->AddComponent<Korvel::KorvelGameController>();
        made->uiManager = &view;
        made->m_Game = game;
        auto state = std::make_shared<KorvelGameData>();
        auto deal = std::make_shared<ZUNDRA_KIT::GameData>();
        // Key 0 is the client team's match points and key 1 the opponents'. This one record stands
        // for the whole match so far.
        deal->scoreOfAllPlayers = {{0, client}, {1, opponents}};
        state->AllGameData().push_back(deal);
        made->mGameData = state;
        return made;
    }

    // Not owned here. SetUp assigns all three again, so they change with every Fresh().
    QZ::StatsController* stats = nullptr;
    QZSDK_::QZSDKController* sdk = nullptr;
    LOBBY::AchievementManager* achievements = nullptr;
};

TEST_F(ControllerReports, AfterADealItsResultAndStakeAreReportedAndAWinOfTheClientsBidCounted) {
    // The upper fields set up the end of a deal, and those from `word` on are what must be
    // reported for it.
    struct Case {
        GameMode mode;
        const char* clientBids;  // the deal engine's `IsClientHighestBidder`
        int dealPoints, bid;
        void (*challenge)(Korvel::Challenges&);
        int seventhCardSeat;
        const char* word;
        int teamWin;
        Keys counters;
        Ids achieved;
    };
    // Captures nothing, as the lambdas in the table do, so that it converts to the plain function
    // pointer in Case.
    auto none = [](Korvel::Challenges&) {};
    // The team wins when the client's side held the bid and its points reach it: 20 against 20 is
    // enough, 17 against 18 is not, and 25 against the opponents' 16 is no win either. Double,
    // redouble and single hand add a counter of their own to a win, set does not. The seventh-card
    // event needs seat 0 and comes on a lost deal too, but not in a lucky round.
    const Case cases[] = {
        {GameMode::CLASSIC,
         "yes",
         20,
         18,
         [](Korvel::Challenges& c) { c.calldouble = true; },
         0,
         "double",
         1,
         {"profile_data/win_total_hand", "profile_data/win_double"},
         {AllAchievementPropertyIDs::SEVENTH_CARD_PLAY}},
        {GameMode::CLASSIC,
         "yes",
         20,
         20,
         [](Korvel::Challenges& c) { c.callredouble = true; },
         -1,
         "redouble",
         1,
         {"profile_data/win_total_hand", "profile_data/win_redouble"},
         {}},
        {GameMode::MINI,
         "yes",
         28,
         28,
         [](Korvel::Challenges& c) {
             // The single hand is played by seat 0, the client's.
             c.playSingleHand = true;
             c.singleHandPlayerIndex = 0;
         },
         0,
         "single",
         1,
         {"profile_data/win_total_hand", "profile_data/win_single_hand"},
         {AllAchievementPropertyIDs::SEVENTH_CARD_PLAY}},
        {GameMode::PLUS,
         "yes",
         24,
         16,
         [](Korvel::Challenges& c) { c.callset = true; },
         2,
         "set",
         1,
         {"profile_data/win_total_hand"},
         {}},
        {GameMode::CLASSIC, "yes", 17, 18, none, 0, "none", 0, {}, {AllAchievementPropertyIDs::SEVENTH_CARD_PLAY}},
        // The opponents bid and lost: the client's team took many points, but did not make a bid of its own.
        {GameMode::CLASSIC, "no", 25, 16, [](Korvel::Challenges& c) { c.calldouble = true; }, 1, "double", 0, {}, {}},
        {GameMode::LUCKY_ROUND, "yes", 22, 19, none, 0, "none", 1, {"profile_data/win_total_hand"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Korvel::GameModeName(c.mode)) + " " + c.clientBids + " " +
                     std::to_string(c.dealPoints) + "/" + std::to_string(c.bid) + " " + c.word);
        Fresh();
        // Starts at 0 so that the 1 read after the deal must have been written by the controller.
        engine::PlayerPrefs::SetInt("lead_end", 0);
        auto* made = Controller(c.mode, 3, -2);
        // The rows must carry this number, 4, although the controller has moved on to 5 by the
        // time they are read.
        made->leadNo = 4;
        manager->IsClientHighestBidder = c.clientBids;
        manager->ClientTotalPoints = 3;
        manager->OpponentTotalPoints = -2;
        game->highestBid = c.bid;
        // This team is the client's: its score is the one measured against the bid.
        game->allTeamData.TopDownTeamData.score = c.dealPoints;
        c.challenge(game->gameChallenges);
        game->gameChallenges.seventhCardPlayerIndex = c.seventhCardSeat;

        made->ProceedToNextGame();
        EXPECT_EQ(manager->TeamWin, c.teamWin);
        EXPECT_EQ(manager->LeadCount, 1);
        // The opponents' total comes before the client's, so 3 and -2 appear as "-2,3". The second
        // row names the challenge and leaves the result field empty.
        EXPECT_EQ(Rows("gameplay"),
                  (std::vector<std::string>{"gameplay,4,match_end," + std::to_string(c.teamWin) + ",-2,3,d1KBC0ABC123",
                                            std::string("gameplay,4,challenge,,") + c.word + ",,d1KBC0ABC123"}));
        EXPECT_EQ(Counters(), c.counters);
        EXPECT_EQ(Achieved(), Once(c.achieved));
        EXPECT_EQ(engine::PlayerPrefs::GetInt("lead_end", -1), 1);
        EXPECT_EQ(made->leadNo, 5);
        EXPECT_EQ(made->leadTxt, "Lead No: 5");
    }
}

TEST_F(ControllerReports, TheMatchEndReportGoesOutOnceWithTheResultsCountersAndAchievements) {
    // `endMarker` and the two scores are the input; the other fields are what the match end must
    // leave behind.
    struct Case {
        GameMode mode;
        int client, opponents;
        int endMarker;  // "game_end" before the match end
        Keys counters;
        Ids achieved;
        const char* lastFive;
    };
    // The full-board counter is expected for the classic match won with 7, but neither for the
    // mini match at 3 nor for the lucky round at 6. A lucky round has its own play and win events
    // in place of the usual pair, while a mini win adds one to that pair.
    const Case cases[] = {
        {GameMode::CLASSIC,
         7,
         2,
         0,
         {"gameWin", "gameEnd", "profile_data/total_win", "profile_data/win_full_board",
          "profile_data/total_match_end"},
         {AllAchievementPropertyIDs::PLAY_GAME, AllAchievementPropertyIDs::WIN_GAME},
         "Win"},
        {GameMode::CLASSIC,
         -6,
         1,
         0,
         {"gameLost", "gameEnd", "profile_data/total_match_end"},
         {AllAchievementPropertyIDs::PLAY_GAME},
         "Lost"},
        {GameMode::MINI,
         3,
         1,
         0,
         {"gameWin", "gameEnd", "profile_data/total_win", "profile_data/total_match_end"},
         {AllAchievementPropertyIDs::PLAY_GAME, AllAchievementPropertyIDs::WIN_GAME,
          AllAchievementPropertyIDs::MINI_ROUND_WIN},
         "Win"},
        // A tie is the client team's win.
        {GameMode::PLUS,
         4,
         4,
         0,
         {"gameWin", "gameEnd", "profile_data/total_win", "profile_data/total_match_end"},
         {AllAchievementPropertyIDs::PLAY_GAME, AllAchievementPropertyIDs::WIN_GAME},
         "Win"},
        {GameMode::LUCKY_ROUND,
         6,
         5,
         0,
         {"gameWin", "gameEnd", "profile_data/total_win", "profile_data/total_match_end"},
         {AllAchievementPropertyIDs::LUCKY_ROUND_PLAY, AllAchievementPropertyIDs::LUCKY_ROUND_WIN},
         "Win"},
        {GameMode::LUCKY_ROUND,
         4,
         5,
         0,
         {"gameLost", "gameEnd", "profile_data/total_match_end"},
         {AllAchievementPropertyIDs::LUCKY_ROUND_PLAY},
         "Lost"},
        // The end was reported already: only the result and its achievements are counted again.
        {GameMode::CLASSIC,
         6,
         2,
         1,
         {"gameWin"},
         {AllAchievementPropertyIDs::PLAY_GAME, AllAchievementPropertyIDs::WIN_GAME},
         "...."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Korvel::GameModeName(c.mode)) + " " + std::to_string(c.client) + ":" +
                     std::to_string(c.opponents) + " marker " + std::to_string(c.endMarker));
        Fresh();
        engine::PlayerPrefs::SetInt("game_end", c.endMarker);
        auto* made = Controller(c.mode, c.client, c.opponents);
        // Set to a won last deal in every case, the lost ones too, so the result has to come from
        // the match points: -6 to 1 is a defeat all the same.
        manager->TeamWin = 1;
        made->FinalScoreCalculation();

        const bool win = c.client >= c.opponents;
        // The board shows points held within the mode's limit: a classic 7 to 2 must appear as
        // "board 1 6 2", while the counters and the result are judged from the raw scores.
        const int limit = c.mode == GameMode::MINI ? 3 : 6;
        EXPECT_TRUE(view.Has("board " + std::to_string(win) + " " +
                             std::to_string(std::clamp(c.client, -limit, limit)) + " " +
                             std::to_string(std::clamp(c.opponents, -limit, limit))));
        EXPECT_EQ(Counters(), c.counters);
        EXPECT_EQ(Achieved(), Once(c.achieved));
        if (c.endMarker == 0) {
            EXPECT_EQ(Rows("game_end"), std::vector<std::string>{std::string("game_end,1,BOT,,") +
                                                                 Korvel::GameModeName(c.mode) + ",,d1KBC0ABC123"});
        } else {
            // With the marker already set no second row may go out, and the last-five list below
            // stays without a new result.
            EXPECT_TRUE(Rows("game_end").empty());
        }
        EXPECT_EQ(engine::PlayerPrefs::GetInt("game_end", -1), 1);
        // Fresh() leaves the list empty, so the four older places are dots and the newest result
        // stands last.
        EXPECT_EQ(Profile::LastFiveMatchData::Get().GetLastFiveMatch(),
                  std::string("..../..../..../..../") + c.lastFive);
        // This event is expected once in every case, even where the marker held back the row.
        ASSERT_EQ(Events("match_complete").size(), 1u);
        EXPECT_EQ(Param(Events("match_complete")[0], "status"), win ? "win" : "lose");
        EXPECT_EQ(Param(Events("match_complete")[0], "mode"), Korvel::GameModeName(c.mode));
        EXPECT_EQ(Param(Events("match_complete")[0], "id"), "KV-test");
    }
}

}  // namespace

TEST_F(ControllerReports, AMatchStartIsReportedOnceWithItsKindModeAndMatchId) {
    // A classic match saved after its first cards, to be resumed.
    Build(GameMode::CLASSIC, 7);
    // Plays until a save exists and at least one round has been counted, so the file describes a
    // match in progress.
    ASSERT_TRUE(Play([&] { return engine::FileIO::Exists(SessionPath()) && game->roundCount > 0; }));
    const std::string saved = engine::FileIO::ReadAllText(SessionPath()).value_or("");
    // Copied now, because the first Fresh() below tears down this manager and its match.
    const std::string savedMatch = manager->MATCHID;
    // An empty id would leave the resumed case with nothing to recognise the saved match by.
    ASSERT_FALSE(savedMatch.empty());

    struct Case {
        GameMode mode;
        bool resume;
        const char* letter;
    };
    const Case cases[] = {{GameMode::CLASSIC, false, "C"},
                          {GameMode::CLASSIC, true, "C"},
                          {GameMode::MINI, false, "M"},
                          {GameMode::PLUS, false, "P"},
                          {GameMode::LUCKY_ROUND, false, "L"}};
    for (const auto& c : cases) {
        const std::string mode = Korvel::GameModeName(c.mode);
        SCOPED_TRACE(mode + (c.resume ? " resumed" : ""));
        Fresh();
        // All three begin at 1 so that the zeros checked below show a reset by the match start.
        // This has to come after Fresh() and before Build().
        for (const char* key : {"lead_start", "lead_end", "game_end"}) engine::PlayerPrefs::SetInt(key, 1);
        if (c.resume) {
            // The save goes back after Fresh() and before Build(), so that it is in place when the
            // controller looks for a match to resume. The view's answer is also set after Fresh(),
            // which replaces the view.
            ASSERT_TRUE(engine::FileIO::WriteAllText(SessionPath(), saved).Ok());
            view.resumeAnswer = true;
        }
        Build(c.mode, 8);
        // Stops at the first start row; the markers must already be back at 0 by then.
        ASSERT_TRUE(Play([&] { return !Rows("game_start").empty(); }, 10));
        for (const char* key : {"lead_start", "lead_end", "game_end"})
            EXPECT_EQ(engine::PlayerPrefs::GetInt(key, -1), 0) << key;
        // The match runs on before anything is counted, so a start report sent again in that time
        // would break the single-row checks.
        RunFor(1);

        const std::string id = manager->MATCHID;
        if (c.resume) {
            EXPECT_EQ(id, savedMatch);
        } else {
            // Ten characters follow the device id: "KB", the mode's letter, "0" and six more. With
            // "d1" as the id, "d1KBC0ABC123" has 2 + 10 = 12. Only the length of the last six is
            // checked.
            EXPECT_EQ(id.size(), VerdoCache::Duid().size() + 10) << id;
            EXPECT_EQ(id.rfind(VerdoCache::Duid() + "KB" + c.letter + "0", 0), 0u) << id;
            // A new match must keep the same id in its game data. The cast is to a reference, so a
            // state of another type throws instead of giving null.
            EXPECT_EQ(dynamic_cast<KorvelGameData&>(*controller->mGameData).matchID.value_or(""), id);
        }
        EXPECT_EQ(manager->GameMode, "BOT");
        EXPECT_EQ(manager->RuleType, mode);
        EXPECT_EQ(manager->CurrentlyPlaying, mode);
        EXPECT_EQ(Rows("visit"), std::vector<std::string>{"visit,1,game_scene,,,,"});
        // The rules-card modes count the play screen before the start report has set the rule type.
        EXPECT_EQ(Rows("button"), c.mode == GameMode::CLASSIC
                                      ? std::vector<std::string>{}
                                      : std::vector<std::string>{"button,2,play_game_screen,,,,"});
        // Only the fourth field tells a resumed match from a new one; the id at the end is the
        // saved one when resumed.
        EXPECT_EQ(Rows("game_start"),
                  std::vector<std::string>{std::string("game_start,1,BOT,") + (c.resume ? "resume," : "new_game,") +
                                           mode + ",," + id});
        const Keys counters = Counters();
        EXPECT_EQ(std::count(counters.begin(), counters.end(), "gameStart"), 1);
        EXPECT_EQ(controller->gameStartTxt, "Game Start: 0");
        EXPECT_EQ(controller->leadTxt, "Lead No: 1");
        ASSERT_EQ(Events("match_start").size(), 1u);
        EXPECT_EQ(Param(Events("match_start")[0], "mode"), mode);
        // The analytics event carries the session's game id, not the MATCHID that the stats rows
        // end with.
        EXPECT_EQ(Param(Events("match_start")[0], "id"), Korvel::OfflineSession::CurrentGameID);
    }
}

// Whole matches: every deal's rows carry that deal's match points and the match's id, and the player's
// counters follow the rows.
TEST_F(ControllerReports, InAWholeMatchEveryDealsRowsMatchItsRecordAndTheCountersFollowThem) {
    // Won deals over both matches, for the check after the loop.
    int madeBids = 0;
    for (const auto& [mode, seed] : {std::pair{GameMode::CLASSIC, 2u}, std::pair{GameMode::MINI, 5u}}) {
        SCOPED_TRACE(Korvel::GameModeName(mode));
        Fresh();
        Build(mode, seed);
        ASSERT_TRUE(Play([&] { return MatchOver(); }));
        const std::string id = manager->MATCHID;
        const auto& deals = controller->mGameData->AllGameData();
        std::vector<std::string> rows;  // the controller's; the deal engine counts dismissals under "gameplay" too
        for (const auto& row : Rows("gameplay"))
            if (row.find(",match_end,") != std::string::npos || row.find(",challenge,") != std::string::npos)
                rows.push_back(row);
        // Two rows a deal, result then challenge. Asserted, since the loop below indexes by it:
        // the third deal, d = 2, is lead 3 and owns rows 4 and 5.
        ASSERT_EQ(rows.size(), 2 * deals.size());
        int wins = 0;
        for (std::size_t d = 0; d < deals.size(); ++d) {
            const std::string lead = std::to_string(d + 1);
            const auto& points = deals[d]->scoreOfAllPlayers;
            const std::string head = "gameplay," + lead + ",match_end,";
            // Has to hold before the next line, which cuts the result digit out right behind this
            // head.
            ASSERT_EQ(rows[2 * d].rfind(head, 0), 0u) << rows[2 * d];
            // The digit is taken from the row itself, so the comparison below proves only the
            // points and the id; whether it is right is tested through the number of wins against
            // the profile counter.
            const std::string teamWin = rows[2 * d].substr(head.size(), 1);
            wins += teamWin == "1";
            EXPECT_EQ(rows[2 * d], head + teamWin + "," + std::to_string(*points.Get(1)) + "," +
                                       std::to_string(*points.Get(0)) + "," + id);
            // The challenge word depends on how the deal was played, so only what stands before
            // and after it is fixed.
            EXPECT_EQ(rows[2 * d + 1].rfind("gameplay," + lead + ",challenge,,", 0), 0u) << rows[2 * d + 1];
            EXPECT_TRUE(rows[2 * d + 1].ends_with(",," + id)) << rows[2 * d + 1];
        }
        const Keys counters = Counters();
        auto count = [&](const std::string& key) { return std::count(counters.begin(), counters.end(), key); };
        EXPECT_EQ(count("profile_data/win_total_hand"), wins);
        EXPECT_EQ(count("gameStart"), 1);
        EXPECT_EQ(count("gameEnd"), 1);
        // The outcome of a seeded match is left open: exactly one of the two must have been sent.
        EXPECT_EQ(count("gameWin") + count("gameLost"), 1);
        EXPECT_EQ(Rows("game_end").size(), 1u);
        EXPECT_EQ(Achieved()[AllAchievementPropertyIDs::PLAY_GAME], 1);
        madeBids += wins;
    }
    // Without a single won deal the comparison of wins with the counter would pass as 0 against 0
    // in both matches.
    EXPECT_GT(madeBids, 0);  // the client's team made some of its bids
}
