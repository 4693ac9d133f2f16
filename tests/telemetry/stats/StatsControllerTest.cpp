#include <gtest/gtest.h>

#include <string>

#include "engine/storage/FileIO.h"
#include "engine/time/DateTime.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "telemetry/stats/StatsController.h"
#include "telemetry/stats/StatsFileHandler.h"
#include "tests/support/EngineFixture.h"

using QZ::StatsController;

namespace {

constexpr std::int64_t kNow = 1767225600000;  // 2026-01-01 00:00:00 UTC

class StatsControllerTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::DateTime::SetFakeNow(kNow);
        platform::vendors::CrashReporterStandIn::Shared().Reset();
        stats = StatsController::GetSharedController("p1", "d1", "", 15, 60);
        stats->SetOs("gplay");
        stats->SetCountry("IN");
        stats->SetClientVersion("2.1");
    }
    void TearDown() override {
        StatsController::clearInstance();
        EngineFixture::TearDown();
    }
    std::string Row(const std::string& head) const { return head + ",1767225600,IN,,,2.1," + stats->GetSessoinId(); }

    StatsController* stats = nullptr;
};

TEST_F(StatsControllerTest, CounterRowCarriesTheSevenArgumentsTimeAndDeviceFields) {
    stats->Count("button", 1, "play", "lobby", "", "", "", false);
    stats->Count("ads", -3, "show", "", "admob", "interstitial", "x", false);
    ASSERT_EQ(stats->GetRecordedRows().size(), 2u);
    EXPECT_EQ(stats->GetRecordedRows()[0], Row("button,1,play,lobby,,,"));
    EXPECT_EQ(stats->GetRecordedRows()[1], Row("ads,-3,show,,admob,interstitial,x"));
}

TEST_F(StatsControllerTest, TextsAreCutToFiftyThenStrippedOfSeparators) {
    std::string longKingdom(60, 'k');
    longKingdom[54] = ',';  // past the cut: nothing more is removed
    struct Case {
        std::string counter, kingdom, expectedCounter, expectedKingdom;
    };
    const Case cases[] = {
        {"button", longKingdom, "button", std::string(50, 'k')},
        {"but\nton\"", "a|b,c", "button", "abc"},
        {"x\r", std::string(49, 'z') + ",tail", "x", std::string(49, 'z')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedKingdom);
        StatsController::clearInstance();
        stats = StatsController::GetSharedController("p1", "d1", "", 15, 60);
        stats->Count(c.counter, 1, c.kingdom, "", "", "", "", false);
        ASSERT_EQ(stats->GetRecordedRows().size(), 1u);
        EXPECT_EQ(stats->GetRecordedRows()[0].rfind(c.expectedCounter + ",1," + c.expectedKingdom + ",", 0), 0u);
    }
}

TEST_F(StatsControllerTest, NothingIsRecordedWhileCaptureIsOff) {
    stats->DisableStatsCapturing();
    stats->Count("button", 1, "", "", "", "", "", false);
    stats->Count("button", 1, "", "", "", "", "", true);
    EXPECT_TRUE(stats->GetRecordedRows().empty());
    EXPECT_TRUE(stats->GetPendingImmediateRows().empty());
}

TEST_F(StatsControllerTest, ImmediateRowsSkipTheBatchAndWaitJoinedWhenTheyCannotBeSent) {
    stats->Count("user_load", 1, "a", "", "", "", "", true);
    stats->Count("visit", 1, "b", "", "", "", "", true);
    EXPECT_TRUE(stats->GetRecordedRows().empty());
    EXPECT_EQ(stats->GetPendingImmediateRows(), Row("user_load,1,a,,,,") + "|" + Row("visit,1,b,,,,"));
}

TEST_F(StatsControllerTest, DiskTickWritesFinishedBatchesToTheirGroupFileWithThePrefixOnce) {
    stats->Count("a", 1, "", "", "", "", "", false);
    stats->OnTimerEventForSavingToDisk();
    const std::string path = stats->GetBatchFile(0);
    EXPECT_EQ(path, QZ::StatsFileHandler::fileDirPath() + "/" + QZ::StatsFileHandler::GetInstance("").sessionID() +
                        "_counter_0");
    stats->Count("b", 1, "", "", "", "", "", false);
    stats->OnTimerEventForSavingToDisk();
    EXPECT_EQ(engine::FileIO::ReadAllText(path).value_or(""), "p1,gplay|" + Row("a,1,,,,,") + "|" + Row("b,1,,,,,"));
    // The rows stay in memory until an upload takes them.
    EXPECT_EQ(stats->GetRecordedRows().size(), 2u);
    for (int i = 2; i < 7; ++i) stats->OnTimerEventForSavingToDisk();
    EXPECT_EQ(stats->highestKeyofCQ(), 7);
    stats->Count("c", 1, "", "", "", "", "", false);
    stats->OnTimerEventForSavingToDisk();
    EXPECT_TRUE(stats->GetBatchFile(7).ends_with("_counter_1"));
    EXPECT_TRUE(stats->GetBatchFile(4).ends_with("_counter_0"));
    EXPECT_TRUE(stats->GetBatchFile(5).ends_with("_counter_1"));
}

TEST_F(StatsControllerTest, WithoutAPlayerIdNothingIsWrittenUntilOneIsSet) {
    StatsController::clearInstance();
    stats = StatsController::GetSharedController("", "d1", "", 15, 60);
    stats->Count("a", 1, "", "", "", "", "", false);
    stats->OnTimerEventForSavingToDisk();
    EXPECT_TRUE(stats->GetBatchFile(0).empty());
    stats->setPid("p9");
    EXPECT_EQ(platform::vendors::CrashReporterStandIn::Shared().keys().at("pid"), "p9");
    stats->OnTimerEventForSavingToDisk();
    EXPECT_EQ(engine::FileIO::ReadAllText(stats->GetBatchFile(0)).value_or("").rfind("p9,|", 0), 0u);
}

TEST_F(StatsControllerTest, SetPidKeepsTheRowsOfTheEarlierIdWhenTheyCannotBeSent) {
    stats->Count("a", 1, "", "", "", "", "", false);
    for (int i = 0; i < 5; ++i) stats->OnTimerEventForSavingToDisk();
    stats->setPid("p2");
    EXPECT_EQ(stats->GetPid(), "p2");
    EXPECT_EQ(stats->GetRecordedRows().size(), 1u);
}

TEST_F(StatsControllerTest, OpenRowsWaitAndTheBackgroundSaveAppendsThemToTheOpenFile) {
    stats->SetModel("M");
    stats->SetOsVersion("A13");
    stats->Open("open", 1, 0, false);
    const std::string row = "d1,gplay|M,gplay,A13,,,2.1,,,open,1," + stats->GetSessoinId();
    ASSERT_EQ(stats->GetQueuedOpenRows(), std::vector<std::string>{row});
    stats->OnAppKillOrBackgroundCallback();
    EXPECT_TRUE(stats->GetQueuedOpenRows().empty());
    // One row a line, so that rows never run into each other.
    EXPECT_EQ(engine::FileIO::ReadAllText(QZ::StatsFileHandler::fileDirPath() + "/open").value_or(""), row + "\n");
}

TEST_F(StatsControllerTest, TheBackgroundSaveWritesTheBatchBeingFilledSoAQuitLosesNoRow) {
    stats->Count("a", 1, "", "", "", "", "", false);
    stats->OnAppKillOrBackgroundCallback();
    EXPECT_EQ(engine::FileIO::ReadAllText(stats->GetBatchFile(0)).value_or(""), "p1,gplay|" + Row("a,1,,,,,"));
    stats->Count("b", 1, "", "", "", "", "", false);
    EXPECT_EQ(stats->GetRecordedRows().size(), 2u);
}

TEST_F(StatsControllerTest, SecondSharedControllerCallReturnsTheFirstAndPeriodsHaveFloors) {
    StatsController::clearInstance();
    StatsController* first = StatsController::GetSharedController("p1", "d1", "", 1, 10);
    EXPECT_EQ(first->dispatchTimeToDisk(), 3.0f);
    EXPECT_EQ(first->dispatchTimeToServer(), 30.0f);
    EXPECT_EQ(StatsController::GetSharedController("p2", "d2", "", 20, 90), first);
    EXPECT_EQ(first->GetPid(), "p1");
    const std::string session = first->GetSessoinId();
    ASSERT_EQ(session.size(), 14u);  // eight digits of the time, "_", five digits
    EXPECT_EQ(session.substr(0, 9), "67225600_");
}

}  // namespace
