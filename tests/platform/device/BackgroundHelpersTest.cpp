/*
 * Exercises the notification helper and the telemetry uploader with temporary folders, a clock
 * moved by hand and a local HTTP server, so no test sleeps until something is due. A notification
 * goes from pending to showing once a delivery pass finds it due, and leaves showing when it is
 * opened or cleared. Two helpers built on one path play two runs of the program and share state
 * through the JSON file. The uploader meets a refusing server first and an accepting one second,
 * and is judged by the files left behind and the requests received.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "engine/storage/FileIO.h"
#include "platform/device/AndroidBackgroundThread.h"
#include "platform/device/BackgroundStatsUploader.h"
#include "platform/device/LaunchIntent.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestHttpServer.h"

using korvel::test::TempDir;
using platform::AndroidBackgroundThread;
using platform::LocalNotification;

namespace {

struct FakeNow {
    // Shared because Clock hands out a copy of the pointer: a helper reads the same time that
    // Advance moves, even if it outlives this object.
    std::shared_ptr<std::atomic<std::int64_t>> ms = std::make_shared<std::atomic<std::int64_t>>(1'700'000'000'000);
    AndroidBackgroundThread::NowMs Clock() const {
        return [ms = ms] { return ms->load(); };
    }
    void Advance(std::int64_t by) { *ms += by; }
};

LocalNotification Note(int id, std::string title) {
    LocalNotification n;
    n.id = id;
    n.title = std::move(title);
    n.message = "Come back";
    n.channel = "defaultChannel";
    n.notifMsg = R"({"notifType":2})";
    n.statsData = "lapser";
    platform::NotificationAction play;
    play.setIdentifier("play");
    play.setTitle("Play");
    play.setHandlerObject("QZSDK");
    play.setHandlerMethod("OnMessageReceive");
    n.actions.push_back(play);
    return n;
}

}  // namespace

TEST(AndroidBackgroundThread, DeliversWhenDueAndOpeningFillsTheLaunchIntent) {
    TempDir dir;
    FakeNow now;
    AndroidBackgroundThread helper(dir.str() + "/n.json", now.Clock());
    std::vector<int> raised;
    helper.OnDelivered.Add([&](const LocalNotification& n) { raised.push_back(n.id); });
    // Due 60000 ms after the current clock. The first pass finds nothing, and the second runs
    // exactly at the due time, so that moment already counts as due.
    helper.SetNotification(Note(3, "Daily bonus"), 60'000);
    EXPECT_TRUE(helper.DeliverDue().empty());
    now.Advance(60'000);
    auto shown = helper.DeliverDue();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(raised, std::vector<int>{3});
    EXPECT_TRUE(helper.Pending().empty());
    ASSERT_EQ(helper.Showing().size(), 1u);
    EXPECT_EQ(helper.Showing()[0].actions[0].handlerMethod, "OnMessageReceive");

    // The current intent is shared by the whole process, so it is cleared before and after to keep
    // extras from leaking between tests.
    auto& intent = platform::LaunchIntent::Current();
    intent.Clear();
    EXPECT_TRUE(helper.Open(3));
    EXPECT_EQ(intent.GetStringExtra("notificationData"), R"({"notifType":2})");
    EXPECT_EQ(intent.GetStringExtra("statsMsg"), "lapser");
    EXPECT_EQ(intent.GetIntExtra("notifId", -1), 3);
    EXPECT_TRUE(helper.Showing().empty());
    // Opening took the notification out of the showing list, so the same id cannot be opened
    // twice.
    EXPECT_FALSE(helper.Open(3));
    intent.Clear();
}

TEST(AndroidBackgroundThread, ANotificationDueWhileNotRunningIsDeliveredOnTheNextRun) {
    TempDir dir;
    FakeNow now;
    const std::string file = dir.str() + "/n.json";
    {
        AndroidBackgroundThread first(file, now.Clock());
        first.CreateChannel({"ImportantChannel", "Important Channel", "", 5, "", true, 0xD4AF37, true, {0, 250}, ""});
        first.UpdatePid("P42");
        first.SetNotification(Note(1, "Your table waits"), 3'600'000);
        first.SetNotification(Note(2, "Later"), 7'200'000);
    }
    // One millisecond past the first due time and almost an hour short of the second.
    now.Advance(3'600'000 + 1);
    AndroidBackgroundThread second(file, now.Clock());
    // Loading the state delivers nothing by itself; both stay pending until Start, which must have
    // delivered by the time it returns.
    EXPECT_EQ(second.Pending().size(), 2u);
    ASSERT_EQ(second.Channels().size(), 1u);
    EXPECT_EQ(second.Channels()[0].vibrationPattern, (std::vector<std::int64_t>{0, 250}));
    EXPECT_EQ(second.Identity().at("pid"), "P42");
    second.Start(std::chrono::hours(1));
    ASSERT_EQ(second.Showing().size(), 1u);
    EXPECT_EQ(second.Showing()[0].title, "Your table waits");
    second.Stop();
}

TEST(AndroidBackgroundThread, RepeatsCancelsAndClears) {
    TempDir dir;
    FakeNow now;
    AndroidBackgroundThread helper(dir.str() + "/n.json", now.Clock());
    helper.SetRepeatingNotification(Note(5, "Spin"), 1'000, 10'000);
    now.Advance(1'000 + 25'000);  // three due times passed: shown once, next one in the future
    EXPECT_EQ(helper.DeliverDue().size(), 1u);
    ASSERT_EQ(helper.Pending().size(), 1u);
    // Due times are 1000, 11000, 21000 and 31000 after the start. The clock stands at 26000, so
    // 31000 is the first one ahead.
    EXPECT_EQ(helper.Pending()[0].dueTimeMs, 1'700'000'000'000 + 31'000);
    EXPECT_TRUE(helper.DeliverDue().empty());

    helper.SetNotification(Note(5, "Spin again"), 0);  // the same id replaces the pending one
    ASSERT_EQ(helper.Pending().size(), 1u);
    EXPECT_EQ(helper.Pending()[0].repeatMs, 0);
    helper.CancelPendingNotification(5);
    EXPECT_TRUE(helper.Pending().empty());
    // Cancelling touches the pending list alone; the notification delivered earlier under id 5
    // keeps showing.
    EXPECT_EQ(helper.Showing().size(), 1u);
    helper.ClearShowingNotifications();
    EXPECT_TRUE(helper.Showing().empty());
}

TEST(AndroidBackgroundThread, AnUnreadableStateFileIsSetAsideNotLost) {
    TempDir dir;
    const std::string file = dir.str() + "/n.json";
    ASSERT_TRUE(engine::FileIO::WriteAllText(file, R"({"pending": [{"id": "x"})"));
    AndroidBackgroundThread helper(file);
    EXPECT_TRUE(helper.Pending().empty());
    EXPECT_TRUE(engine::FileIO::Exists(file + ".bad"));
    helper.SetNotification(Note(1, "ok"), 1000);
    // After setting the bad file aside the helper must still save to the original path, which a
    // second helper proves by loading from it.
    AndroidBackgroundThread again(file);
    EXPECT_EQ(again.Pending().size(), 1u);
}

TEST(BackgroundStatsUploader, UploadsTheTelemetryFolderAndDeletesWhatWasAccepted) {
    TempDir stats;
    korvel::test::TestHttpServer server;
    bool accept = false;
    std::mutex acceptMutex;
    server.On("POST", "/stats", [&](const httplib::Request&, httplib::Response& res) {
        // The handler runs on a server thread while the test changes the flag.
        std::lock_guard lock(acceptMutex);
        // Acceptance needs the JSON boolean true; the text "yes" does not count, so the files must
        // stay.
        res.set_content(accept ? R"({"success":true})" : R"({"success":"yes"})", "application/json");
    });
    const std::string counter = stats.str() + "/17000000_12345_counter_1";
    ASSERT_TRUE(engine::FileIO::WriteAllText(counter, "P42,android|button,1,a,b,c,d,e"));
    ASSERT_TRUE(engine::FileIO::WriteAllText(stats.str() + "/open", "|open,1"));
    ASSERT_TRUE(engine::FileIO::WriteAllText(stats.str() + "/notes.txt", "keep"));

    platform::BackgroundStatsUploader uploader;
    uploader.initialize(stats.str(), server.url("/stats"));
    EXPECT_EQ(uploader.UploadNow(), 0);  // not accepted: nothing deleted
    EXPECT_TRUE(engine::FileIO::Exists(counter));
    {
        std::lock_guard lock(acceptMutex);
        accept = true;
    }
    uploader.SetInterval(std::chrono::hours(1));
    uploader.setAppState(true, stats.str(), server.url("/stats"));
    EXPECT_TRUE(uploader.Uploading());
    // Two requests came from the refused pass, one per telemetry file, and two more come from this
    // one. The hour-long interval keeps further passes out of the count.
    ASSERT_TRUE(server.WaitForRequests(4));
    // A request that has arrived does not mean its file is already deleted, so the uploader is
    // stopped before the files are checked.
    uploader.setAppState(false, stats.str(), server.url("/stats"));  // waits for the pass in flight
    EXPECT_FALSE(uploader.Uploading());

    EXPECT_FALSE(engine::FileIO::Exists(counter));
    EXPECT_FALSE(engine::FileIO::Exists(stats.str() + "/open"));
    EXPECT_TRUE(engine::FileIO::Exists(stats.str() + "/notes.txt"));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // Indexes 2 and 3 belong to the accepted pass: the counter file goes in field p, the open file
    // in field o.
    EXPECT_EQ(requests[2].form.at("p"), "P42,android|button,1,a,b,c,d,e");
    EXPECT_EQ(requests[3].form.at("o"), "|open,1");
}
