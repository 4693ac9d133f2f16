// The match controller and deal engine under a watched live match, on the offline test table: whatever mode the
// lobby last set, four bots play a match to its end with no rules card and none of the player's progress touched.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/FileIO.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Storage.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/profile/LastFiveMatchData.h"
#include "offline/TV_MatchData.h"
#include "telemetry/stats/StatsController.h"
#include "tests/offline/OfflineTable.h"

namespace {

using Korvel::GameMode;

/// Runs every step the deal asks of the screen and notes the cards and boards shown.
class WatchedView final : public Korvel::SilentTableView {
public:
    std::vector<std::string> shown;
    void ShowMiniRules(Action closed) override {
        shown.push_back("mini rules");
        Run(closed);
    }
    void ShowPlusRules(Action closed) override {
        shown.push_back("plus rules");
        Run(closed);
    }
    void ShowLuckyPanel(Korvel::KVCardType, int, const std::string&) override { shown.push_back("lucky panel"); }
    void ResumeWindow(std::function<void(bool)> answer) override {
        shown.push_back("resume window");
        answer(true);
    }
    void ShowScoreBoard(int, int, int) override { shown.push_back("board"); }
    bool Has(const std::string& what) const { return std::find(shown.begin(), shown.end(), what) != shown.end(); }
};

class WatchedOfflineMatch : public offline_test::OfflineTable {
protected:
    void TearDown() override {
        OfflineTable::TearDown();
        QZ::StatsController::clearInstance();
    }
    /// The table under `mode`, watched or not, with the player's achievements and a half-played saved match.
    void Open(GameMode mode, bool watched) {
        QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60);
        engine::GameObject::Create("Achievements")->AddComponent<LOBBY::AchievementManager>();
        Step();
        Korvel::KorvelGameData saved;
        saved.gameID = "KV-players-own";
        ASSERT_TRUE(engine::FileIO::WriteAllText(SessionPath(), saved.Serialize()).Ok());
        if (watched) {
            auto* holder = engine::GameObject::Create("Holder")->AddComponent<RIZUVO::TV_MatchData>();
            holder->HasLiveMatchData = true;
        }
        achievements = Bytes(AchievementFile());
        session = Bytes(SessionPath());
        Build(mode, 21, watched);
        screen.shown.clear();
        controller->uiManager = game->uiManager = &screen;
    }
    static std::string AchievementFile() { return engine::Storage::persistentDataPath() + "/KV_Achievement3.txt"; }
    static std::string Bytes(const std::string& path) {
        auto text = engine::FileIO::ReadAllText(path);
        return text ? *text : "<absent>";
    }

    WatchedView screen;
    std::string achievements, session;
};

TEST_F(WatchedOfflineMatch, BotsPlayAWholeMatchInAnyModeWithoutRulesCardsAndWithoutThePlayersProgress) {
    struct Case {
        GameMode mode;
        bool watched;
    };
    const Case cases[] = {{GameMode::CLASSIC, true},
                          {GameMode::MINI, true},
                          {GameMode::PLUS, true},
                          {GameMode::LUCKY_ROUND, true},
                          {GameMode::MINI, false}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Korvel::GameModeName(c.mode)) + (c.watched ? " watched" : " played"));
        if (!first) SetUp();
        first = false;
        Open(c.mode, c.watched);
        engine::PlayerPrefs::SetInt("game_end", 0);
        ASSERT_TRUE(Play([&] { return screen.Has("board"); }));
        EXPECT_EQ(controller->IsWatchedMatch(), c.watched);
        EXPECT_GE(controller->gameCount, 1);
        EXPECT_FALSE(screen.Has("resume window"));
        EXPECT_EQ(screen.Has("mini rules"), !c.watched && c.mode == GameMode::MINI);
        EXPECT_EQ(screen.Has("plus rules"), !c.watched && c.mode == GameMode::PLUS);
        EXPECT_EQ(screen.Has("lucky panel"), !c.watched && c.mode == GameMode::LUCKY_ROUND);
        // An ordinary match books its end into the achievements, the last five and the end report; a watched one
        // leaves all of them, and the saved match, as they were.
        EXPECT_EQ(Bytes(AchievementFile()) == achievements, c.watched);
        EXPECT_EQ(engine::PlayerPrefs::HasKey(Profile::LastFiveMatchData::key), !c.watched);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("game_end", -1), c.watched ? 0 : 1);
        if (c.watched) {
            EXPECT_EQ(Bytes(SessionPath()), session);
        }
        TearDown();
    }
    SetUp();
}

}  // namespace
