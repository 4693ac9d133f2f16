/*
 * Checks the stored record of the last five matches and the play-time counter that feeds it. The
 * record is one preference string of five places divided by slashes, with the newest result
 * leftmost among the filled ones. A start writes "Drop" and the end overwrites it with "Win" or
 * "Lost", so a match that is never finished stays a drop. The counter adds to a stored number of
 * minutes and passes new-match events on to the record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardgame/kit/GameController.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "lobby/profile/GameTimeCounter.h"
#include "lobby/profile/LastFiveMatchData.h"
#include "sdk/game/QZSDKController.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

using Profile::LastFiveMatchData;

namespace {

class LastFiveMatchDataTest : public korvel::test::EngineFixture {
protected:
    void TearDown() override {
        EngineFixture::TearDown();
        // The stats controller is held statically, so it is cleared after each test to keep one
        // test's instance out of the next.
        QZ::StatsController::clearInstance();
    }
    // The fallback "missing" tells a record that was never written from one made of empty places.
    static std::string Stored() { return engine::PlayerPrefs::GetString("_last_five_match", "missing"); }
};

TEST_F(LastFiveMatchDataTest, StartsAndEndsFillTheRecordFromTheOldestPlace) {
    auto& tracker = LastFiveMatchData::Get();
    EXPECT_EQ(&tracker, &LastFiveMatchData::Get());
    EXPECT_EQ(tracker.GetLastFiveMatch(), "..../..../..../..../....");
    struct Step {
        bool start;
        bool win;
        const char* expected;
    };
    // The steps build on each other. Empty places fill from the right: the first match takes the
    // fifth place, the second the fourth, and each end changes only the place its start took.
    const Step steps[] = {
        {true, false, "..../..../..../..../Drop"},
        {false, true, "..../..../..../..../Win"},
        {true, false, "..../..../..../Drop/Win"},
        {false, false, "..../..../..../Lost/Win"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.expected);
        s.start ? tracker.GameStarted() : tracker.GameEnd(s.win);
        EXPECT_EQ(Stored(), s.expected);
    }
}

TEST_F(LastFiveMatchDataTest, AFullRecordShiftsAndTheOldestResultIsDropped) {
    engine::PlayerPrefs::SetString("_last_five_match", "Win/Lost/Win/Win/Lost");
    LastFiveMatchData::Get().GameStarted();
    // With no empty place left, everything moves one to the right, the last "Lost" falls off and
    // the new "Drop" goes in front.
    EXPECT_EQ(Stored(), "Drop/Win/Lost/Win/Win");
    LastFiveMatchData::Get().GameEnd(true);
    EXPECT_EQ(Stored(), "Win/Win/Lost/Win/Win");
}

TEST_F(LastFiveMatchDataTest, AnEndWithoutAStartOverwritesTheNewestResult) {
    LastFiveMatchData::Get().GameEnd(false);
    EXPECT_EQ(Stored(), "..../..../..../..../Lost");
    engine::PlayerPrefs::SetString("_last_five_match", "..../..../Win/Lost/Win");
    LastFiveMatchData::Get().GameEnd(false);
    // The newest result is the leftmost filled place, here the "Win" in the middle. It becomes
    // "Lost" and nothing shifts.
    EXPECT_EQ(Stored(), "..../..../Lost/Lost/Win");
}

TEST_F(LastFiveMatchDataTest, AShortRecordReadsAsEmptyPlacesInsteadOfFailing) {
    engine::PlayerPrefs::SetString("_last_five_match", "Win/Lost");
    LastFiveMatchData::Get().GameStarted();
    // Two entries are read as five with three empty places behind them, and the start takes the
    // rightmost of those.
    EXPECT_EQ(Stored(), "Win/Lost/..../..../Drop");
}

TEST_F(LastFiveMatchDataTest, EachStartCountsAMatchStartForTheBackend) {
    auto* sdk = engine::GameObject::Create("QZSDKController")->AddComponent<QZSDK_::QZSDKController>();
    LastFiveMatchData::Get().GameStarted();
    LastFiveMatchData::Get().GameStarted();
    // Both starts stay pending as separate entries, not merged into one.
    ASSERT_EQ(sdk->PendingDataCounters().size(), 2u);
    EXPECT_EQ(sdk->PendingDataCounters()[1].key, "profile_data/total_match_start");
    EXPECT_EQ(Stored(), "..../..../..../Drop/Drop");
}

}  // namespace

namespace {

TEST_F(LastFiveMatchDataTest, PlayTimeCountsAtStartAndEachMinuteAndFreshMatchesAreRecorded) {
    auto* counter = engine::GameObject::Create("GameTimeCounter")->AddComponent<Profile::GameTimeCounter>();
    Step();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("_total_game_time"), 1);
    RunFor(90);
    // One count comes at the start and one after each full minute. Ninety seconds hold one full
    // minute, so the total is 2; the next count would be due at 120.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("_total_game_time"), 2);
    EXPECT_EQ(counter->MaxTime(), 2);
    // The match is announced only through the event, so the new "Drop" shows that the counter
    // passes it on.
    ZUNDRA_KIT::GameController::OnNewGameStart.Raise();
    EXPECT_EQ(Stored(), "..../..../..../..../Drop");
}

TEST_F(LastFiveMatchDataTest, PlayTimeStandsStillWhileTheTimeScaleIsZeroAndADuplicateCounterGoes) {
    engine::PlayerPrefs::SetInt("_total_game_time", 40);
    auto* counter = engine::GameObject::Create("GameTimeCounter")->AddComponent<Profile::GameTimeCounter>();
    engine::GameObject* second = engine::GameObject::Create("GameTimeCounter");
    second->AddComponent<Profile::GameTimeCounter>();
    Step();
    EXPECT_EQ(Profile::GameTimeCounter::Get(), counter);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("_total_game_time"), 41);  // one count, by the first
    engine::Time::SetTimeScale(0);
    // At normal speed 150 seconds would add two counts. The counter follows scaled time, so none
    // is added.
    RunFor(150);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("_total_game_time"), 41);
    engine::Time::SetTimeScale(1);
    RunFor(61);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("_total_game_time"), 42);
    EXPECT_EQ(counter->MaxTime(), 42);
    // A new match after the counter ends is not recorded.
    engine::Object::Destroy(counter->gameObject());
    // The step lets the destruction take effect before the event is raised.
    Step();
    ZUNDRA_KIT::GameController::OnNewGameStart.Raise();
    EXPECT_EQ(Stored(), "missing");
}

}  // namespace
