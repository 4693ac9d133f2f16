// The recorder against the fake collector on 127.0.0.1, its ticks fired by a manual timer source.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/routine/WorkerPool.h"
#include "engine/storage/FileIO.h"
#include "engine/time/DateTime.h"
#include "platform/device/BackgroundStatsUploader.h"
#include "platform/net/PeriodicTimer.h"
#include "sdk/base/ConfigFile.h"
#include "telemetry/stats/GlobalVariables.h"
#include "telemetry/stats/StatsController.h"
#include "telemetry/stats/StatsFileHandler.h"
#include "telemetry/stats/StatsUploads.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeCollector.h"

using namespace std::chrono_literals;
using korvel::test::FakeCollector;
using QZ::StatsController;

namespace {

// Counted in milliseconds. File names and session ids use seconds cut to their last eight digits,
// so kNow / 1000 = 1767225600 becomes 67225600.
constexpr std::int64_t kNow = 1767225600000;  // 2026-01-01 00:00:00 UTC

class StatsUploadTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Tick moves the timers but not this clock: after 120 seconds of ticks a heartbeat still
        // carries 1767225600. A test that needs the time itself to pass must call SetFakeNow
        // again.
        engine::DateTime::SetFakeNow(kNow);
        // The heartbeat counters outlive a recorder and therefore a test. Without the reset, the
        // exact texts that begin with "heartbeat,1," would depend on which tests ran before.
        QZ::HeartBeatStat::ResetForTests();
        QZ::GlobalVariables::STATS_SERVER_URL.Set(collector.url());
        Make("p1");
    }
    void TearDown() override {
        // A test that leaves through a failed ASSERT may still be holding posts. Releasing them
        // before the recorder goes lets a worker that waits for its answer finish.
        collector.ReleasePosts();
        StatsController::clearInstance();
        QZ::GlobalVariables::STATS_SERVER_URL.Set("");
        // The override is cleared before the reset, the same order in which a test installs one,
        // so that settings read after the reset no longer come from the test's text.
        QZ::ConfigFile::SetOverrideText(std::nullopt);
        QZ::ConfigFile::ResetForTests();
        EngineFixture::TearDown();
    }
    // A file in the stats folder, remembered for the start-up pass's listing.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string dir = QZ::StatsFileHandler::fileDirPath();
        EXPECT_TRUE(engine::FileIO::CreateDirectory(dir));
        EXPECT_TRUE(engine::FileIO::WriteAllText(dir + "/" + name, text));
        // The order of the calls is the order in which the start-up pass receives the paths.
        // Writing the same name twice lists it twice, so a test that loops over cases has to clear
        // the list itself.
        listed.push_back(dir + "/" + name);
        return listed.back();
    }
    // Counter files of `count` earlier sessions an hour apart, newest first, each holding the row "s" + its place.
    std::vector<std::string> WriteEarlierSessions(int count) {
        std::vector<std::string> files;
        // For s = 1 the number is 1767225600 - 3600 = 1767222000, cut to 67222000, which gives the
        // file name "67222000_12345_counter_0".
        for (int s = 1; s <= count; ++s)
            files.push_back(Write(std::to_string((kNow / 1000 - s * 3600) % 100000000) + "_12345_counter_0",
                                  "p1,gplay|s" + std::to_string(s)));
        return files;
    }
    void RunStartupPass() {
        // Gives "67225600_54321". The earlier sessions carry the suffix _12345, so they can't be
        // mistaken for the current one.
        const std::string session = std::to_string(kNow / 1000 % 100000000) + "_54321";
        QZ::StatsFileHandler::RunStartupPass(QZ::StatsFileHandler::fileDirPath() + "/open", session, listed);
    }
    // Takes the part after the prefix from each counter post, whether or not the collector
    // accepted it. That is enough for files written with a single row; further rows in a post
    // would not show up here.
    std::vector<std::string> SentCounterRows() const {
        std::vector<std::string> sent;
        for (const auto& post : collector.Posts("p")) sent.push_back(post.Parts()[1]);
        return sent;
    }
    void Make(const std::string& pid) {
        // The recorder is a shared instance, so the old one has to go before a new player id can
        // be given to GetSharedController. The 15 and 60 are the seconds between disk ticks and
        // between server ticks.
        StatsController::clearInstance();
        stats = StatsController::GetSharedController(pid, "d1", "", 15, 60);
        stats->SetOs("gplay");
        stats->SetCountry("IN");
        stats->SetClientVersion("2.1");
    }
    // Moves the timers on in steps of the shortest period, letting the workers finish after each, as a real clock
    // would: one long step fires several ticks at once, and whether a later one finds an upload still running
    // would depend on the machine.
    void Tick(std::chrono::milliseconds by) {
        constexpr std::chrono::milliseconds kStep = 15s;
        for (std::chrono::milliseconds done{0}; done < by;) {
            // The last step may be shorter than the period: Tick(10s) is one step of 10 seconds,
            // Tick(105s) is seven of 15.
            const std::chrono::milliseconds step = std::min(kStep, by - done);
            ticks.Advance(step);
            // This waits for running uploads too, so a test that holds posts must release them
            // before it calls Tick.
            stats->WaitForWorkers();
            done += step;
        }
    }

    FakeCollector collector;
    platform::ManualTimerSource ticks;
    // Not owned here. The pointer is stale after clearInstance until Make sets it again, so
    // anything needed from the old recorder, such as its session id, must be read first.
    StatsController* stats = nullptr;
    std::vector<std::string> listed;
};

// A group is five batches, and a server tick sends only groups that are no longer being filled.
// After 60 seconds batch 4 is current, so group 0 must wait; after 120 seconds batch 8 is current
// and only group 1 is open.
TEST_F(StatsUploadTest, ServerTickPostsFinishedGroupsWithTheHeartbeatAndSuccessDeletesThem) {
    stats->Count("a", 1, "", "", "", "", "", false);
    Tick(60s);  // disk ticks make batches 1 to 4; group 0 is still being filled
    EXPECT_TRUE(collector.Posts("p").empty());
    // The path has to be fetched while the batch still exists, because the successful upload
    // removes both the batch and its file.
    const std::string file = stats->GetBatchFile(0);
    ASSERT_TRUE(engine::FileIO::Exists(file));
    Tick(60s);  // batch 8 is being filled: batches 0 to 4 go in one upload
    const auto posts = collector.Posts("p");
    ASSERT_EQ(posts.size(), 1u);
    const auto parts = posts[0].Parts();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], "p1,gplay");
    EXPECT_TRUE(parts[1].starts_with("a,1,"));
    // The "2,2" are the running total and the count for this post. The heartbeat counts itself, so
    // one row gives 2.
    EXPECT_EQ(parts[2], "heartbeat,1,counter,2,2,Foreground,,1767225600,IN,,,2.1," + stats->GetSessoinId());
    EXPECT_FALSE(engine::FileIO::Exists(file));
    EXPECT_FALSE(stats->HasBatch(0));
    EXPECT_FALSE(stats->HasBatch(4));
}

TEST_F(StatsUploadTest, AFailedUploadKeepsEverythingAndTheNextTickSendsItAgain) {
    // Each answer serves one post, in order. Once the three are used up the collector accepts,
    // which is what the fourth server tick relies on.
    for (FakeCollector::Answer answer :
         {FakeCollector::Answer::Refuse, FakeCollector::Answer::NotJson, FakeCollector::Answer::Error}) {
        collector.Next({answer});
    }
    stats->Count("a", 1, "", "", "", "", "", false);
    Tick(120s);  // refused
    Tick(60s);   // not JSON
    Tick(60s);   // status 500
    EXPECT_EQ(collector.Posts("p").size(), 3u);
    EXPECT_TRUE(collector.AcceptedCounterRows().empty());
    EXPECT_TRUE(stats->HasBatch(0));
    Tick(60s);
    EXPECT_EQ(collector.AcceptedCounterRows().size(), 1u) << "the row once, with the groups finished meanwhile";
    EXPECT_FALSE(stats->HasBatch(0));
}

TEST_F(StatsUploadTest, WithoutAPlayerIdCounterBatchesWaitAndThePauseGateHolds) {
    // Replaces the recorder that SetUp made. Without a player id the rows stay in memory and get
    // no group file, hence the empty path below.
    Make("");
    stats->Count("a", 1, "", "", "", "", "", false);
    Tick(180s);
    EXPECT_TRUE(collector.Posts("p").empty());
    EXPECT_TRUE(stats->GetBatchFile(0).empty());
    stats->setPid("p2");
    stats->PauseCounterStat(60);
    // A second pause is added to the end of the first instead of starting from now: 1767225600 +
    // 60 + 60.
    stats->PauseCounterStat(60);
    EXPECT_EQ(stats->counterResumeTimestamp(), 1767225600 + 120);
    Tick(60s);
    EXPECT_TRUE(collector.Posts("p").empty()) << "paused";
    // One second past the resume time. The ticks before this left the clock where it was, so the
    // pause could not run out by itself.
    engine::DateTime::SetFakeNow(kNow + 121'000);
    Tick(60s);
    EXPECT_FALSE(stats->IsCounterStatPaused());
    ASSERT_EQ(collector.AcceptedCounterRows().size(), 1u);
    EXPECT_EQ(collector.Posts("p")[0].Parts()[0], "p2,gplay");
}

TEST_F(StatsUploadTest, ImmediateRowsArePostedAtOnceOrWaitJoinedWhileAnotherPostRuns) {
    Make("");  // immediate rows need no player id: the prefix begins with ","
    stats->Count("user_load", 1, "a", "", "", "", "", true);
    stats->WaitForWorkers();
    ASSERT_EQ(collector.Posts("p").size(), 1u);
    EXPECT_EQ(collector.Posts("p")[0].Parts()[0], ",gplay");

    collector.HoldPosts();
    stats->Count("visit", 1, "b", "", "", "", "", true);
    // The count includes the post already made above. Waiting here makes sure the next post is
    // really in progress before more rows are counted; otherwise they could go out directly
    // instead of being joined.
    ASSERT_TRUE(collector.WaitForPosts(2));
    stats->Count("button", 1, "c", "", "", "", "", true);
    stats->Count("ads", 1, "d", "", "", "", "", true);
    std::this_thread::yield();
    // The two rows wait joined while the held post runs.
    for (int i = 0; i < 1000 && stats->GetPendingImmediateRows().find("ads,1,d") == std::string::npos; ++i)
        std::this_thread::yield();
    // The leading bar shows that the row was appended behind the "button" row and did not replace
    // it.
    EXPECT_NE(stats->GetPendingImmediateRows().find("|ads,1,d"), std::string::npos);
    collector.ReleasePosts();
    stats->WaitForWorkers();
    Tick(15s);  // the disk tick sends them as one post
    const auto posts = collector.Posts("p");
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[2].Parts().size(), 4u);  // prefix, two rows, heartbeat
    EXPECT_TRUE(stats->GetPendingImmediateRows().empty());
}

TEST_F(StatsUploadTest, SetPidSendsTheEarlierIdsFinishedGroupsFromAWorkerUnderThatId) {
    stats->Count("a", 1, "", "", "", "", "", false);
    // Calling the disk handler directly finishes batches 0 to 4 without moving the timers, so no
    // server tick can send group 0 before setPid does.
    for (int i = 0; i < 5; ++i) stats->OnTimerEventForSavingToDisk();  // group 0 finished, no server tick yet
    stats->WaitForWorkers();
    collector.HoldPosts();
    // Releases the held post should setPid wait for it on the calling thread.
    std::mutex mutex;
    std::condition_variable returned;
    bool setPidReturned = false;
    // If setPid blocked on the held post, nothing on the test's own thread could release it. After
    // 10 seconds this thread does, so that mistake ends in a failed expectation and not in a hang.
    std::thread release([&] {
        std::unique_lock lock(mutex);
        returned.wait_for(lock, 10s, [&] { return setPidReturned; });
        collector.ReleasePosts();
    });
    stats->setPid("p2");
    // Must be read before the flag below is set: from then on the post may be answered, and its
    // success removes batch 0.
    const bool uploadStillRunning = stats->HasBatch(0);
    {
        // The flag changes under the mutex, and the waiting side tests it as a predicate, so the
        // wake-up isn't lost if the release thread starts waiting late.
        std::lock_guard lock(mutex);
        setPidReturned = true;
    }
    returned.notify_all();
    release.join();
    stats->WaitForWorkers();
    EXPECT_TRUE(uploadStillRunning) << "setPid returned only once the post had been answered";
    EXPECT_EQ(stats->GetPid(), "p2");
    ASSERT_EQ(collector.Posts("p").size(), 1u);
    EXPECT_EQ(collector.Posts("p")[0].Parts()[0], "p1,gplay") << "the rows go out under the earlier id";
    EXPECT_FALSE(stats->HasBatch(0));
}

TEST_F(StatsUploadTest, TimersOffHoldEveryTickAndOnAgainTheNextDiskTickComesAFullPeriodLater) {
    stats->Count("a", 1, "", "", "", "", "", false);
    // Leaves a disk tick 5 seconds away. If that progress survived the switch, the tick would come
    // 5 seconds after the timers go on again, and the check after 14 seconds would fail.
    Tick(10s);
    stats->EnableStatsTimers(false);
    Tick(180s);
    EXPECT_EQ(stats->highestKeyofCQ(), 0);
    EXPECT_TRUE(collector.Posts().empty());
    stats->EnableStatsTimers(true);
    Tick(14s);
    EXPECT_EQ(stats->highestKeyofCQ(), 0);
    Tick(1s);
    EXPECT_EQ(stats->highestKeyofCQ(), 1);
    // 14 + 1 + 105 makes 120 seconds since the switch. At 60 seconds batch 4 is current and group
    // 0 unfinished; at 120 seconds batch 8 is current.
    Tick(105s);  // the server tick at 60 and 120 seconds after the switch: group 0 goes at the second
    EXPECT_EQ(collector.AcceptedCounterRows().size(), 1u);
}

TEST_F(StatsUploadTest, HeartbeatCarriesTheRecorderFieldsOrTheFixedTextWithoutOne) {
    const std::string session = stats->GetSessoinId();
    EXPECT_EQ(QZ::HeartBeatStat::GenerateHeartBeatStat(3, "counter"),
              "heartbeat,1,counter,3,3,Foreground,,1767225600,IN,,,2.1," + session);
    // Removing the recorder doesn't reset the counters: the next counter heartbeat has number 2
    // and total 3 + 3 = 6. The "open" type has counters of its own and begins at 1.
    StatsController::clearInstance();
    EXPECT_EQ(QZ::HeartBeatStat::GenerateHeartBeatStat(3, "counter"),
              "heartbeat,2,counter,6,3,Foreground,,1767225600,'','','','',''");
    EXPECT_EQ(QZ::HeartBeatStat::GenerateHeartBeatStat(2, "open"),
              "heartbeat,1,open,2,2,Foreground,,1767225600,'','','','',''");
}

TEST_F(StatsUploadTest, OpenRowsGoOneAPostAndFailedOnesAreQueuedAgain) {
    collector.Next({FakeCollector::Answer::Refuse});
    stats->Open("open", 1, 0, false);
    stats->WaitForWorkers();
    ASSERT_EQ(stats->GetQueuedOpenRows().size(), 1u);
    // The new row also triggers the sending of the one queued by the refusal, and the older row
    // goes first.
    stats->Open("open", 2, 0, false);
    stats->WaitForWorkers();
    const auto open = collector.AcceptedOpenRows();
    ASSERT_EQ(open.size(), 2u) << "each row in its own post";
    EXPECT_TRUE(open[0].ends_with(",open,1," + stats->GetSessoinId()));
    EXPECT_TRUE(open[1].ends_with(",open,2," + stats->GetSessoinId()));
    EXPECT_TRUE(stats->GetQueuedOpenRows().empty());
}

// Only one post runs at a time, and open rows that meet a running post must return to the queue in
// their old order, with none of them sent.
TEST_F(StatsUploadTest, AnOpenPostWhileAnotherPostRunsPutsAllItsRowsBack) {
    collector.Next({FakeCollector::Answer::Refuse});
    stats->Open("open", 1, 0, false);
    stats->WaitForWorkers();
    ASSERT_EQ(stats->GetQueuedOpenRows().size(), 1u);
    const std::string first = stats->GetQueuedOpenRows()[0];

    collector.HoldPosts();
    stats->Count("user_load", 1, "", "", "", "", "", true);
    ASSERT_TRUE(collector.WaitForPosts(2));  // the immediate post runs
    // This empties the queue, so the rows now exist only in this local list. Had
    // tryFlushingOpenStatsToServer not put them back, they would be lost.
    auto rows = stats->RetriveAndDequeueAllOpenStatsQueue();
    rows.push_back({{"o", "second"}, {"nv", "2"}});
    stats->tryFlushingOpenStatsToServer(collector.url(), rows);
    EXPECT_EQ(stats->GetQueuedOpenRows(), (std::vector<std::string>{first, "second"})) << "all back, in order";
    EXPECT_EQ(collector.Posts("o").size(), 1u);
    collector.ReleasePosts();
    stats->WaitForWorkers();

    Tick(15s);  // the next disk tick sends them
    EXPECT_EQ(collector.AcceptedOpenRows(), (std::vector<std::string>{first, "second"}));
    EXPECT_TRUE(stats->GetQueuedOpenRows().empty());
}

TEST_F(StatsUploadTest, HeartbeatNumbersAndTotalsStayWholeUnderConcurrentUploads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            // Each call counts two rows and its heartbeat, so 4 * 5 calls make 20 numbers and a
            // total of 60. The totals are read right after the joins, so the call has to finish
            // its work on the calling thread.
            for (int i = 0; i < 5; ++i) QZ::HttpCounterStatsUtil::HttpPostCounterStatsAsync("p,gplay|r1|r2", "");
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(QZ::HeartBeatStat::Current().counterSeqNo, 20);
    EXPECT_EQ(QZ::HeartBeatStat::Current().counterTotal, 60);
    std::set<std::string> numbers;
    // Thirteen characters cover "heartbeat," and a number of up to two digits with its comma, as
    // in "heartbeat,12,". That keeps 1 ("heartbeat,1,c") and 12 apart.
    for (const auto& post : collector.Posts("p")) numbers.insert(post.Parts().back().substr(0, 13));
    EXPECT_EQ(numbers.size(), 20u) << "no number used twice";
}

TEST_F(StatsUploadTest, StartupPassPostsTheOpenFileAndSendsOrPrunesEarlierSessions) {
    // Eight earlier sessions an hour apart, one eleven days old, the current one, and names that are no candidates.
    WriteEarlierSessions(8);
    Write(std::to_string((kNow / 1000 - 11 * 86400) % 100000000) + "_12345_counter_0", "p1,gplay|old");
    Write(std::to_string(kNow / 1000 % 100000000) + "_54321_counter_0", "p1,gplay|current");
    Write("open", "row1\nrow2\n");
    Write("notes_counter", "x");
    RunStartupPass();

    EXPECT_EQ(collector.AcceptedOpenRows(), (std::vector<std::string>{"row1", "row2"}));
    EXPECT_EQ(SentCounterRows(), (std::vector<std::string>{"s1", "s2", "s3", "s4", "s5", "s6"}))
        << "newest first, six kept";
    // Sent files go because they were accepted and the surplus ones because they were pruned. The
    // current session's file and the name that doesn't fit the pattern must survive.
    for (const auto& file : listed) {
        const bool stays = file.ends_with("_54321_counter_0") || file.ends_with("notes_counter");
        EXPECT_EQ(engine::FileIO::Exists(file), stays) << file;
    }
}

TEST_F(StatsUploadTest, WithAnEmptyStatsUrlTheStartupPassStillPrunesBeyondTheCountLimit) {
    QZ::GlobalVariables::STATS_SERVER_URL.Set("");
    const auto files = WriteEarlierSessions(8);
    RunStartupPass();
    EXPECT_TRUE(collector.Posts().empty());
    // files[0] is the newest session, so the indexes 0 to 5 are the six kept, and the two oldest
    // go even though nothing can be uploaded.
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(engine::FileIO::Exists(files[i]), i < 6) << files[i];
}

TEST_F(StatsUploadTest, ACountLimitThatIsNoNumberEndsTheStartupPassBeforeAnyCounterFileIsTouched) {
    QZ::ConfigFile::SetOverrideText(R"({"QZ_Stats": {"MaxOldSessionCount": "many"}})");
    QZ::ConfigFile::ResetForTests();
    // Seven sessions and one that is eleven days old would give a normal pass something to prune,
    // so finding every file in place shows that the exception came first.
    WriteEarlierSessions(7);
    Write(std::to_string((kNow / 1000 - 11 * 86400) % 100000000) + "_12345_counter_0", "p1,gplay|old");
    EXPECT_THROW(RunStartupPass(), std::invalid_argument);
    EXPECT_TRUE(collector.Posts("p").empty());
    for (const auto& file : listed) EXPECT_TRUE(engine::FileIO::Exists(file)) << file;
}

TEST_F(StatsUploadTest, StartupPassPostsTheOpenFileOrKeepsItForTheNextStart) {
    const struct {
        const char* name;
        std::optional<std::string> text;  // nullopt: no open file
        FakeCollector::Answer answer;
        std::size_t posts;
        std::optional<std::string> after;  // the open file after the pass; nullopt: gone
    } cases[] = {
        {"missing", std::nullopt, FakeCollector::Answer::Success, 0, std::nullopt},
        {"empty", "", FakeCollector::Answer::Success, 0, std::nullopt},
        {"accepted", "row1\n", FakeCollector::Answer::Success, 1, std::nullopt},
        {"refused", "row1\n", FakeCollector::Answer::Refuse, 1, "row1\n"},
        {"not JSON", "row1\n", FakeCollector::Answer::NotJson, 1, "row1\n"},
    };
    const std::string open = QZ::StatsFileHandler::fileDirPath() + "/open";
    std::size_t before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the path of the previous case, so the pass isn't told of an open file that this
        // case doesn't have.
        listed.clear();
        (void)engine::FileIO::Delete(open);
        if (c.text) Write("open", *c.text);
        // An answer queued for a case that makes no post would be left over and used up by a later
        // case.
        if (c.posts > 0) collector.Next({c.answer});
        RunStartupPass();
        // The collector keeps the posts of all cases, so only the growth since the previous case
        // counts.
        EXPECT_EQ(collector.Posts().size() - before, c.posts);
        before = collector.Posts().size();
        EXPECT_EQ(engine::FileIO::Exists(open), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(engine::FileIO::ReadAllText(open).value_or(""), *c.after);
        }
    }
}

// The background save appends to the open file while its upload runs: the appended rows stay for the next try.
TEST_F(StatsUploadTest, RowsAppendedToTheOpenFileDuringItsUploadStay) {
    const struct {
        const char* name;
        std::vector<FakeCollector::Answer> answers;
        std::string after;
    } cases[] = {
        {"accepted", {FakeCollector::Answer::Success, FakeCollector::Answer::Success}, "row3\n"},
        {"second refused", {FakeCollector::Answer::Success, FakeCollector::Answer::Refuse}, "row2\nrow3\n"},
    };
    const std::string open = QZ::StatsFileHandler::fileDirPath() + "/open";
    QZ::StatsFileHandler& store = QZ::StatsFileHandler::GetInstance("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("open", "row1\nrow2\n");
        const std::size_t before = collector.Posts().size();
        for (FakeCollector::Answer answer : c.answers) collector.Next({answer});
        collector.HoldPosts();
        // UploadData blocks while posts are held, so it needs a thread of its own for the append
        // to happen in the middle of the upload.
        std::thread upload([&] { QZ::StatsFileHandler::UploadData({open}, "open"); });
        // Once the first post has arrived, the upload has already read rows from the file, so row3
        // below really is a late addition.
        ASSERT_TRUE(collector.WaitForPosts(before + 1));
        ASSERT_TRUE(store.FlushOpenStatsToDisk("row3\n"));
        collector.ReleasePosts();
        upload.join();
        // Accepted rows are removed one by one from the file as it stands after the append. With
        // row2 refused, "row1\nrow2\nrow3\n" shrinks to "row2\nrow3\n". The fallback text tells a
        // deleted file from an empty one.
        EXPECT_EQ(engine::FileIO::ReadAllText(open).value_or("(gone)"), c.after);
    }
}

TEST_F(StatsUploadTest, SessionNumbersAreRebuiltFromTheCurrentSecondsLeadingDigits) {
    EXPECT_EQ(QZ::StatsFileHandler::SessionStartSeconds(67225600, 1767225600), 1767225600);
    EXPECT_EQ(QZ::StatsFileHandler::SessionStartSeconds(67225000, 1767225600), 1767225000);
    // The leading digits of now give 1800000000 + 99999000 = 1899999000, which lies in the future,
    // so one span of 100000000 is taken off.
    EXPECT_EQ(QZ::StatsFileHandler::SessionStartSeconds(99999000, 1800000100), 1799999000) << "previous span";
}

TEST_F(StatsUploadTest, WithAnEmptyStatsUrlNothingIsPostedAndRowsStay) {
    QZ::GlobalVariables::STATS_SERVER_URL.Set("");
    stats->Count("a", 1, "", "", "", "", "", false);
    stats->Count("b", 1, "", "", "", "", "", true);
    stats->Open("open", 1, 0, false);
    Tick(180s);
    EXPECT_TRUE(collector.Posts().empty());
    EXPECT_FALSE(stats->GetPendingImmediateRows().empty());
    EXPECT_EQ(stats->GetQueuedOpenRows().size(), 1u);
    EXPECT_TRUE(stats->HasBatch(0));
}

TEST_F(StatsUploadTest, RowsHeldInMemoryAreBoundedAndTheDropIsCounted) {
    // Without a player id no batch can be uploaded, so only the limit can reduce the 20 rows
    // counted here.
    Make("");
    stats->SetMaxRowsInMemory(10);
    for (int tick = 0; tick < 4; ++tick) {
        for (int i = 0; i < 5; ++i) stats->Count("a", i, "", "", "", "", "", false);
        Tick(15s);
    }
    const auto rows = stats->GetRecordedRows();
    EXPECT_LE(rows.size(), 12u);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& row) {
        return row.starts_with("debug,5,QZSDK.warn.Stats.RowsDropped,");
    }));
}

// Rows dropped from memory leave their group files too: a later start-up pass must not upload them.
TEST_F(StatsUploadTest, DroppedBatchesLeaveTheirGroupFiles) {
    QZ::GlobalVariables::STATS_SERVER_URL.Set("");  // uploads cannot take them: they pile up on disk
    stats->SetMaxRowsInMemory(12);
    for (int tick = 0; tick < 12; ++tick) {
        // tick * 10 + i gives each of the 60 rows its own number (tick 3, i 4 gives 34), so a
        // row's text alone tells whether it is still held in memory.
        for (int i = 0; i < 5; ++i) stats->Count("a", tick * 10 + i, "", "", "", "", "", false);
        Tick(15s);
    }
    const auto held = stats->GetRecordedRows();
    ASSERT_LT(held.size(), 60u);
    const std::set<std::string> inMemory(held.begin(), held.end());
    std::size_t onDisk = 0;
    const std::string prefix = QZ::StatsFileHandler::GetInstance("").sessionID() + "_counter_";  // the first one
    for (const auto& path :
         engine::FileIO::ListFiles(QZ::StatsFileHandler::fileDirPath()).value_or(std::vector<std::string>{})) {
        if (path.find(prefix) == std::string::npos) continue;
        const std::string text = engine::FileIO::ReadAllText(path).value_or("");
        ASSERT_TRUE(text.starts_with("p1,gplay|")) << path << ": " << text;
        // `at` stands on the bar before a row. In a text like "p1,gplay|a,0|a,1", at = 8 and next
        // = 12 give a row of 12 - 8 - 1 = 3 characters. The last row has no bar after it and runs
        // to the end.
        for (std::size_t at = text.find('|'); at != std::string::npos;) {
            const std::size_t next = text.find('|', at + 1);
            const std::string row = text.substr(at + 1, next == std::string::npos ? next : next - at - 1);
            EXPECT_TRUE(inMemory.contains(row)) << "dropped but still in " << path << ": " << row;
            ++onDisk;
            at = next;
        }
    }
    // Without this, the test would also pass if no group file had been found and no row compared.
    EXPECT_GT(onDisk, 0u);
    EXPECT_FALSE(engine::FileIO::Exists(QZ::StatsFileHandler::fileDirPath() + "/" + prefix + "0"))
        << "a group dropped whole loses its file";
}

TEST_F(StatsUploadTest, BackgroundUploaderPostsEachOpenRowAlone) {
    const std::string dir = QZ::StatsFileHandler::fileDirPath();
    ASSERT_TRUE(engine::FileIO::CreateDirectory(dir));
    ASSERT_TRUE(engine::FileIO::WriteAllText(dir + "/open", "row1\nrow2\n"));
    collector.Next({FakeCollector::Answer::Success, FakeCollector::Answer::Refuse});
    platform::BackgroundStatsUploader uploader;
    uploader.initialize(dir, collector.url());
    // Returns 0 while a row is left over, even though row1 was taken, and 1 once the file's rows
    // have all been accepted.
    EXPECT_EQ(uploader.UploadNow(), 0);
    EXPECT_EQ(engine::FileIO::ReadAllText(dir + "/open").value_or(""), "row2\n") << "the taken row is not sent again";
    EXPECT_EQ(uploader.UploadNow(), 1);
    EXPECT_EQ(collector.AcceptedOpenRows(), (std::vector<std::string>{"row1", "row2"}));
}

// Three threads count while the ticks run; every row reaches the collector exactly once, uploads of many KB
// included.
TEST_F(StatsUploadTest, StressCountingFromThreeThreadsLosesAndDoublesNothing) {
    constexpr int kThreads = 3, kEach = 5000;
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) stats->Count("stress", i, "t" + std::to_string(t), "", "", "", "", false);
        });
    // Only this thread drives the timers while rows are being counted. The flag is set after the
    // counting threads are joined, so ticks run throughout the counting.
    std::thread ticker([&] {
        while (!done.load()) Tick(15s);
    });
    for (auto& thread : threads) thread.join();
    done = true;
    ticker.join();
    // A server tick that comes due while an upload runs is skipped: tick on until every row has gone.
    for (int i = 0; i < 20 && !stats->GetRecordedRows().empty(); ++i) Tick(60s);
    EXPECT_TRUE(stats->GetRecordedRows().empty());
    std::map<std::string, int> seen;
    // Cuts a row down to name, number and thread, such as "stress,12,t0", by stopping at the empty
    // fields. What follows them is left out of the comparison.
    for (const auto& row : collector.AcceptedCounterRows()) ++seen[row.substr(0, row.find(",,,,,"))];
    int lost = 0, doubled = 0;
    std::string example;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i) {
            const std::string row = "stress," + std::to_string(i) + ",t" + std::to_string(t);
            // Looking with contains first keeps operator[] from adding an entry for a missing row.
            // Since each expected row is erased afterwards, whatever remains in the map was never
            // counted by a thread.
            const int times = seen.contains(row) ? seen[row] : 0;
            lost += times == 0;
            doubled += times > 1;
            if (times != 1 && example.empty()) example = row + " arrived " + std::to_string(times) + " times";
            seen.erase(row);
        }
    EXPECT_EQ(lost, 0) << example;
    EXPECT_EQ(doubled, 0) << example;
    EXPECT_TRUE(seen.empty()) << "rows nobody counted: " << seen.size();
    const auto posts = collector.Posts("p");
    EXPECT_TRUE(std::any_of(posts.begin(), posts.end(), [](const auto& post) { return post.value.size() > 8192; }))
        << "uploads above 8 KB";
}

}  // namespace
