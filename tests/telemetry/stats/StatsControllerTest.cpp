/*
 * Follows a counted event through the shared stats recorder: Count() builds a row and puts it in
 * the batch being filled or, when immediate, in a separate waiting text; a disk tick closes the
 * batch and writes it through the file store to a group file headed by player id and system.
 * Nothing is uploaded here, so rows stay in memory and can be inspected after a save. The recorder
 * is one per process, so a test that clears it must fetch the new one before counting again. Two
 * tests clear and remake it while other threads use it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/FileIO.h"
#include "engine/time/DateTime.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/Utility.h"
#include "telemetry/stats/StatsController.h"
#include "telemetry/stats/StatsFileHandler.h"
#include "telemetry/stats/StatsUploads.h"
#include "tests/support/EngineFixture.h"

using QZ::StatsController;

namespace {

// In milliseconds, as the fake clock wants it; rows carry the same moment in seconds.
constexpr std::int64_t kNow = 1767225600000;  // 2026-01-01 00:00:00 UTC

// Starts each test with a fresh recorder for player p1 on device d1, whose system, country and
// version have known values in the rows.
class StatsControllerTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::DateTime::SetFakeNow(kNow);
        // Must come before the recorder is made, because making it already writes the sessionId
        // crash key that one test reads.
        platform::vendors::CrashReporterStandIn::Shared().Reset();
        stats = StatsController::GetSharedController("p1", "d1", "", 15, 60);
        stats->SetOs("gplay");
        stats->SetCountry("IN");
        stats->SetClientVersion("2.1");
    }
    // Clears the shared recorder so that its rows, batch keys and player id do not reach the next
    // test.
    void TearDown() override {
        StatsController::clearInstance();
        QZLogger::ResetForTests();
        EngineFixture::TearDown();
    }
    // Completes a row from its first seven fields. Row("a,1,,,,,") gives
    // "a,1,,,,,,1767225600,IN,,,2.1," and the session id. The head needs six commas even when its
    // texts are empty, since fields are told apart by position.
    std::string Row(const std::string& head) const { return head + ",1767225600,IN,,,2.1," + stats->GetSessoinId(); }

    // Not owned, and dangling after clearInstance() until it is assigned again; Row() reads the
    // session id through it.
    StatsController* stats = nullptr;
};

// Empty arguments keep their place as empty fields, and a negative count is passed through
// unchanged.
TEST_F(StatsControllerTest, CounterRowCarriesTheSevenArgumentsTimeAndDeviceFields) {
    stats->Count("button", 1, "play", "lobby", "", "", "", false);
    stats->Count("ads", -3, "show", "", "admob", "interstitial", "x", false);
    ASSERT_EQ(stats->GetRecordedRows().size(), 2u);
    EXPECT_EQ(stats->GetRecordedRows()[0], Row("button,1,play,lobby,,,"));
    EXPECT_EQ(stats->GetRecordedRows()[1], Row("ads,-3,show,,admob,interstitial,x"));
}

// The order of the two steps shows in the third case: 49 z and a comma make up the first 50
// characters, and removing the comma leaves 49. Stripping first would have let the t of "tail"
// move up into the fiftieth place.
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
        // A fresh recorder per case, so that row 0 belongs to this case. Country and version are
        // not set again, so only the start of the row is compared.
        StatsController::clearInstance();
        stats = StatsController::GetSharedController("p1", "d1", "", 15, 60);
        stats->Count(c.counter, 1, c.kingdom, "", "", "", "", false);
        ASSERT_EQ(stats->GetRecordedRows().size(), 1u);
        // rfind() with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(stats->GetRecordedRows()[0].rfind(c.expectedCounter + ",1," + c.expectedKingdom + ",", 0), 0u);
    }
}

// Switching capture off has to stop both ways in, the batch and the immediate rows.
TEST_F(StatsControllerTest, NothingIsRecordedWhileCaptureIsOff) {
    stats->DisableStatsCapturing();
    stats->Count("button", 1, "", "", "", "", "", false);
    stats->Count("button", 1, "", "", "", "", "", true);
    EXPECT_TRUE(stats->GetRecordedRows().empty());
    EXPECT_TRUE(stats->GetPendingImmediateRows().empty());
}

// The last argument marks a row as immediate. Waiting rows have a bar between them and none in
// front, unlike the text of a batch file.
TEST_F(StatsControllerTest, ImmediateRowsSkipTheBatchAndWaitJoinedWhenTheyCannotBeSent) {
    stats->Count("user_load", 1, "a", "", "", "", "", true);
    stats->Count("visit", 1, "b", "", "", "", "", true);
    EXPECT_TRUE(stats->GetRecordedRows().empty());
    EXPECT_EQ(stats->GetPendingImmediateRows(), Row("user_load,1,a,,,,") + "|" + Row("visit,1,b,,,,"));
}

TEST_F(StatsControllerTest, DiskTickWritesFinishedBatchesToTheirGroupFileWithThePrefixOnce) {
    stats->Count("a", 1, "", "", "", "", "", false);
    // The tick closes batch 0, opens batch 1 and writes the closed one, which gives batch 0 its
    // file name.
    stats->OnTimerEventForSavingToDisk();
    const std::string path = stats->GetBatchFile(0);
    EXPECT_EQ(path, QZ::StatsFileHandler::fileDirPath() + "/" + QZ::StatsFileHandler::GetInstance("").sessionID() +
                        "_counter_0");
    stats->Count("b", 1, "", "", "", "", "", false);
    stats->OnTimerEventForSavingToDisk();
    // Batches 0 and 1 share group file 0. The prefix is written when the file is created, and the
    // second save only appends its bar and row.
    EXPECT_EQ(engine::FileIO::ReadAllText(path).value_or(""), "p1,gplay|" + Row("a,1,,,,,") + "|" + Row("b,1,,,,,"));
    // The rows stay in memory until an upload takes them.
    EXPECT_EQ(stats->GetRecordedRows().size(), 2u);
    // Two ticks have passed, so the key is 2; five more, closing empty batches, bring it to 7.
    for (int i = 2; i < 7; ++i) stats->OnTimerEventForSavingToDisk();
    EXPECT_EQ(stats->highestKeyofCQ(), 7);
    // This row lands in batch 7, and 7 / 5 = 1 sends it to group file 1. Batches 4 and 5 mark the
    // border between the groups and have file names although they are empty.
    stats->Count("c", 1, "", "", "", "", "", false);
    stats->OnTimerEventForSavingToDisk();
    EXPECT_TRUE(stats->GetBatchFile(7).ends_with("_counter_1"));
    EXPECT_TRUE(stats->GetBatchFile(4).ends_with("_counter_0"));
    EXPECT_TRUE(stats->GetBatchFile(5).ends_with("_counter_1"));
}

TEST_F(StatsControllerTest, GroupFilesAreNamedByKeyOverFiveAndBeginWithThePrefix) {
    QZ::StatsFileHandler& store = QZ::StatsFileHandler::GetInstance("");
    const std::string base = QZ::StatsFileHandler::fileDirPath() + "/" + store.sessionID() + "_counter_";
    // 13 / 5 = 2. The path comes back even when there is no text to write, so a returned path does
    // not prove that the file exists.
    EXPECT_EQ(store.FlushCounterStatsToDisk("", "", 13), base + "2");
    EXPECT_FALSE(engine::FileIO::Exists(base + "2")) << "an empty batch text creates nothing";
    // The order of the cases matters: key 10 creates group file 2 with the prefix, and key 11 must
    // then append to it without a second prefix.
    const struct {
        int key;
        const char* text;
        const char* file;
        const char* content;
    } cases[] = {
        {7, "|r7", "1", "p1,gplay|r7"},
        {10, "|r10", "2", "p1,gplay|r10"},
        {11, "|r11", "2", "p1,gplay|r10|r11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.FlushCounterStatsToDisk(c.text, "", c.key), base + c.file);
        EXPECT_EQ(engine::FileIO::ReadAllText(base + c.file).value_or(""), c.content);
    }
}

TEST_F(StatsControllerTest, ABatchKeyAlreadyTakenIsLoggedToTheCrashReporterAndTheNewBatchGoesPastIt) {
    // Sends log lines on to the crash reporter, where the test looks for them; TearDown() resets
    // the logger.
    QZLogger::InitCrashlytics(true);
    // The recorder is filling batch 0, so the tick will try to open key 1, find it taken, log that
    // and move on to 2.
    stats->TakeBatchKeyForTests(1);
    stats->OnTimerEventForSavingToDisk();
    EXPECT_EQ(stats->highestKeyofCQ(), 2);
    const auto lines = platform::vendors::CrashReporterStandIn::Shared().lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "An item with the same key has already been added. Key: 1"),
              lines.end());
    // Shows that recording carries on after the clash: the row goes into batch 2 and is written to
    // group 0 as usual.
    stats->Count("a", 1, "", "", "", "", "", false);
    stats->OnTimerEventForSavingToDisk();
    EXPECT_TRUE(stats->GetBatchFile(2).ends_with("_counter_0"));
}

// Another thread reads the shared recorder (the start-up pass's heartbeat and group-file prefix) while it is
// cleared and made again: it sees either a whole recorder or none (under the thread sanitizer as well).
TEST_F(StatsControllerTest, TheRecorderCanBeClearedWhileAnotherThreadReadsIt) {
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    // Fetched once and used by the reader across all the clears, so the file store must not depend
    // on the life of a recorder.
    QZ::StatsFileHandler& store = QZ::StatsFileHandler::GetInstance("");
    std::thread reader([&] {
        for (int i = 0; !done.load(); ++i) {
            EXPECT_TRUE(QZ::HeartBeatStat::GenerateHeartBeatStat(1, "counter").starts_with("heartbeat,"));
            // Every eighth turn reads the prefix by writing a group file, then deletes it so that
            // the next write has to create the file and its prefix again.
            if (i % 8 == 0)
                if (auto file = store.FlushCounterStatsToDisk("|r", "", 0)) (void)engine::FileIO::Delete(*file);
            ++reads;
        }
    });
    for (int i = 0; i < 100; ++i) {
        StatsController::clearInstance();
        stats = StatsController::GetSharedController("p1", "d1", "", 15, 60);
        stats->SetCountry("IN");
    }
    // Guards against passing without one concurrent read. It must not be a fatal assertion:
    // returning here would destroy a thread not yet joined, which ends the process.
    EXPECT_GT(reads.load(), 0);
    done = true;
    reader.join();
}

// Two first calls at once make one recorder, and a thread counting through the short forms while the recorder is
// cleared and made again never reaches a deleted one (under the sanitizers).
TEST_F(StatsControllerTest, FirstCallsAtOnceShareOneRecorderAndCountingSurvivesClearing) {
    for (int i = 0; i < 20; ++i) {
        StatsController::clearInstance();
        std::atomic<int> ready{0};
        StatsController* made[2] = {nullptr, nullptr};
        std::vector<std::thread> callers;
        for (int t = 0; t < 2; ++t)
            callers.emplace_back([&, t] {
                // Each thread announces itself and spins until both have, so that the two first
                // calls fall as close together as possible.
                ++ready;
                while (ready.load() < 2) std::this_thread::yield();
                // Each thread writes its own slot and the main thread reads them only after both
                // joins, so the array needs no lock.
                made[t] = StatsController::GetSharedController("p1", "d1", "", 15, 60);
            });
        for (auto& caller : callers) caller.join();
        ASSERT_EQ(made[0], made[1]) << "round " << i;
        ASSERT_EQ(StatsController::GetInstance(), made[0]);
    }

    std::atomic<bool> done{false};
    std::atomic<int> counted{0};
    std::thread counting([&] {
        while (!done.load()) {
            // These two short forms find the recorder themselves instead of through a pointer held
            // by the test, which is what lets them run while it is being replaced.
            QZ::Count({.counter = "a"});
            QZ::Utility::sendStats("b", 1, "", "", "", "", "");
            ++counted;
        }
    });
    // Runs at least a hundred rounds, and longer if the counting thread has not counted yet, so
    // the test cannot end before the two have overlapped.
    for (int i = 0; i < 100 || counted.load() == 0; ++i) {
        StatsController::clearInstance();
        stats = StatsController::GetSharedController("p1", "d1", "", 15, 60);
    }
    done = true;
    counting.join();
    stats = StatsController::GetInstance();
}

// The key is there from SetUp() on, and changing the id has to update the recorder and the crash
// key together.
TEST_F(StatsControllerTest, TheSessionIdIsACrashKey) {
    EXPECT_EQ(platform::vendors::CrashReporterStandIn::Shared().keys().at("sessionId"), stats->GetSessoinId());
    stats->SetSessoinId("12345678_54321");
    EXPECT_EQ(platform::vendors::CrashReporterStandIn::Shared().keys().at("sessionId"), "12345678_54321");
    EXPECT_EQ(stats->GetSessoinId(), "12345678_54321");
}

TEST_F(StatsControllerTest, WithoutAPlayerIdNothingIsWrittenUntilOneIsSet) {
    StatsController::clearInstance();
    stats = StatsController::GetSharedController("", "d1", "", 15, 60);
    stats->Count("a", 1, "", "", "", "", "", false);
    // Closes batch 0 but gives it no file, since a group file begins with the player id; the row
    // waits in memory.
    stats->OnTimerEventForSavingToDisk();
    EXPECT_TRUE(stats->GetBatchFile(0).empty());
    stats->setPid("p9");
    EXPECT_EQ(platform::vendors::CrashReporterStandIn::Shared().keys().at("pid"), "p9");
    stats->OnTimerEventForSavingToDisk();
    // The waiting batch is written on the next tick under the new id. The system was not set on
    // this recorder, so the prefix is "p9," with nothing before the bar.
    EXPECT_EQ(engine::FileIO::ReadAllText(stats->GetBatchFile(0)).value_or("").rfind("p9,|", 0), 0u);
}

TEST_F(StatsControllerTest, SetPidKeepsTheRowsOfTheEarlierIdWhenTheyCannotBeSent) {
    stats->Count("a", 1, "", "", "", "", "", false);
    // Five ticks close batches 0 to 4 and so complete group 0, with the row in batch 0. The id
    // then changes while a whole group is waiting, and the row must not be lost.
    for (int i = 0; i < 5; ++i) stats->OnTimerEventForSavingToDisk();
    stats->setPid("p2");
    EXPECT_EQ(stats->GetPid(), "p2");
    EXPECT_EQ(stats->GetRecordedRows().size(), 1u);
}

TEST_F(StatsControllerTest, OpenRowsWaitAndTheBackgroundSaveAppendsThemToTheOpenFile) {
    stats->SetModel("M");
    stats->SetOsVersion("A13");
    stats->Open("open", 1, 0, false);
    // Unlike a counter row, an open row brings its own prefix, headed by the device id instead of
    // the player id, and carries no time.
    const std::string row = "d1,gplay|M,gplay,A13,,,2.1,,,open,1," + stats->GetSessoinId();
    ASSERT_EQ(stats->GetQueuedOpenRows(), std::vector<std::string>{row});
    stats->OnAppKillOrBackgroundCallback();
    EXPECT_TRUE(stats->GetQueuedOpenRows().empty());
    // One row a line, so that rows never run into each other.
    EXPECT_EQ(engine::FileIO::ReadAllText(QZ::StatsFileHandler::fileDirPath() + "/open").value_or(""), row + "\n");
}

// No tick has closed batch 0, yet its row reaches the file. Saving neither drops the row from
// memory nor stops the recorder, so a return from the background counts on as before.
TEST_F(StatsControllerTest, TheBackgroundSaveWritesTheBatchBeingFilledSoAQuitLosesNoRow) {
    stats->Count("a", 1, "", "", "", "", "", false);
    stats->OnAppKillOrBackgroundCallback();
    EXPECT_EQ(engine::FileIO::ReadAllText(stats->GetBatchFile(0)).value_or(""), "p1,gplay|" + Row("a,1,,,,,"));
    stats->Count("b", 1, "", "", "", "", "", false);
    EXPECT_EQ(stats->GetRecordedRows().size(), 2u);
}

TEST_F(StatsControllerTest, SecondSharedControllerCallReturnsTheFirstAndPeriodsHaveFloors) {
    // The recorder from SetUp() has to go first, or GetSharedController() would return it with its
    // own periods and ignore the ones given here.
    StatsController::clearInstance();
    StatsController* first = StatsController::GetSharedController("p1", "d1", "", 1, 10);
    EXPECT_EQ(first->dispatchTimeToDisk(), 3.0f);
    EXPECT_EQ(first->dispatchTimeToServer(), 30.0f);
    // Later arguments are ignored altogether: the same recorder comes back and still has player
    // p1.
    EXPECT_EQ(StatsController::GetSharedController("p2", "d2", "", 20, 90), first);
    EXPECT_EQ(first->GetPid(), "p1");
    const std::string session = first->GetSessoinId();
    ASSERT_EQ(session.size(), 14u);  // eight digits of the time, "_", five digits
    // The last eight digits of the seconds 1767225600 are 67225600. The five digits after the
    // underscore are covered by the length check alone.
    EXPECT_EQ(session.substr(0, 9), "67225600_");
}

}  // namespace
