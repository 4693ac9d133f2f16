/*
 * Covers the `QZSDK` facade itself: start-up, the main-thread queue, saving telemetry on a timer,
 * on pause and on quit, and the version and session values. Work queued from other threads runs
 * when the test steps a frame, while the recorder's disk tick follows a separate timer that a test
 * can drive by hand. Several calls depend on order: `Instance()` needs `Init()` first, and an
 * existing recorder is handed back as it is, so tests that want a new one clear the old one
 * before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <thread>
#include <vector>

#include "engine/storage/FileIO.h"
#include "platform/device/Device.h"
#include "platform/net/PeriodicTimer.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/Utility.h"
#include "sdk/core/AVTalk.h"
#include "sdk/core/IQZSDKBridge.h"
#include "sdk/core/QZSDK.h"
#include "telemetry/notifications/LocalNotif.h"
#include "telemetry/stats/StatsController.h"
#include "telemetry/stats/StatsFileHandler.h"
#include "tests/support/EngineFixture.h"

namespace {

// Creates the recorder but leaves `QZSDK::Init()` to the tests, because one of them checks that
// `Instance()` throws before it.
class QZSDKTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stats = QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
        QZ::LocalNotif::ResetForTests();
        QZ::ConfigFile::ResetForTests();
        QZLogger::ResetForTests();
    }

    // Points to the shared recorder without owning it. After `clearInstance()` it must be assigned
    // again before use.
    QZ::StatsController* stats = nullptr;
};

TEST_F(QZSDKTest, FacadeHandsOutTheSameRecorderAndNeedsInit) {
    // The recorder is available before `Init()`, unlike `Instance()`, which throws until then.
    EXPECT_EQ(QZ::QZSDK::StatsInstance(), stats);
    EXPECT_THROW(QZ::QZSDK::Instance(), QZ::QZException);
    QZ::QZSDK::Init();
    EXPECT_NO_THROW(QZ::QZSDK::Instance());
    // Asking with other ids does not replace the recorder; the existing one is returned.
    EXPECT_EQ(QZ::QZSDK::InitQZStat("other", "other"), stats);
}

TEST_F(QZSDKTest, DiskTickRunsOnTheRecordersTimerAndThePauseSavesAndStopsIt) {
    using namespace std::chrono_literals;
    // The manual source has to exist before the recorder is made, so the one from `SetUp()` is
    // cleared and built again; otherwise `Advance()` would not drive its timer.
    platform::ManualTimerSource ticks;
    QZ::StatsController::clearInstance();
    stats = QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60);
    QZ::QZSDK::Init();
    stats->Count("a", 1, "", "", "", "", "", false);
    RunFor(20);  // frames no longer drive the disk tick
    // The recorder was made with a period of 15 seconds. After 14.9 s there is no batch file yet,
    // and the next 0.1 s completes the period and writes it.
    ticks.Advance(14'900ms);
    EXPECT_TRUE(stats->GetBatchFile(0).empty());
    ticks.Advance(100ms);
    EXPECT_TRUE(engine::FileIO::Exists(stats->GetBatchFile(0)));

    stats->Count("b", 1, "", "", "", "", "", false);
    stats->Open("open", 1, 0, false);
    // The pause has to save at once, without waiting for a tick; the file named after the "open"
    // row shows that it did.
    engine().SendApplicationPause(true);
    EXPECT_TRUE(engine::FileIO::Exists(QZ::StatsFileHandler::fileDirPath() + "/open"));
    // Taken after the pause has saved, so any later rise can come only from a timer tick. The 120
    // s that follow would hold eight periods if the timer were still running.
    const int highest = stats->highestKeyofCQ();
    ticks.Advance(120s);
    EXPECT_EQ(stats->highestKeyofCQ(), highest) << "no tick while in the background";
    engine().SendApplicationPause(false);
    // The return starts a new period and does not resume the old one: 14,999 ms is still too
    // early, and one more millisecond gives exactly one tick.
    ticks.Advance(14'999ms);
    EXPECT_EQ(stats->highestKeyofCQ(), highest);
    ticks.Advance(1ms);
    EXPECT_EQ(stats->highestKeyofCQ(), highest + 1) << "a full period after the return";
}

TEST_F(QZSDKTest, NotificationFacadeIsSetUpOnFirstUseWithTheSdkObjectAsHandler) {
    QZ::QZSDK::Init();
    QZ::LocalNotif& notifier = QZ::QZSDK::LNInstance();
    EXPECT_EQ(&notifier, QZ::LocalNotif::GetInstance());
    EXPECT_EQ(&QZ::QZSDK::LNInstance(), &notifier);
    // This is the object name that native messages are sent to, so notifications created through
    // this facade come back to the SDK.
    EXPECT_EQ(notifier.gameObjectName(), "QZSDK");
}

}  // namespace

namespace {

// Rows counted with this kingdom, as their count fields.
std::vector<std::string> CountsOf(const QZ::StatsController& stats, const std::string& kingdom) {
    std::vector<std::string> counts;
    for (const std::string& row : stats.GetRecordedRows()) {
        // The commas on both sides make the name match a whole field and not part of a longer one.
        if (row.find("," + kingdom + ",") == std::string::npos) continue;
        // The count is the second field, between the first two commas. In "x,49,name" they stand
        // at 1 and 4, so the cut starts at 2 and takes 4 - 1 - 1 = 2 characters, "49".
        const std::size_t first = row.find(',');
        counts.push_back(row.substr(first + 1, row.find(',', first + 1) - first - 1));
    }
    return counts;
}

TEST_F(QZSDKTest, QueueRunsAtMost101AFrameAndCountsItsRows) {
    QZ::QZSDK::Init();
    struct Case {
        int queued;
        int firstFrame;
        std::vector<std::string> overflow;
    };
    // A frame runs at most 101 actions and, on reaching that limit, counts a row with the number
    // left over. 150 queued leave 49; exactly 101 still reach the limit and count "0"; 100 stay
    // below it and count nothing.
    for (const Case& c : {Case{150, 101, {"49"}}, Case{101, 101, {"0"}}, Case{100, 100, {}}}) {
        SCOPED_TRACE(c.queued);
        // All three rounds share one recorder, so the earlier rows are counted first and left out
        // of the comparison below.
        const std::size_t overflowBefore = CountsOf(*stats, "QZSDK.warn.EnqueueOnMainThread.Overflow").size();
        const std::size_t highBefore = CountsOf(*stats, "QZSDK.warn.EnqueueOnMainThread.HighMessages").size();
        std::vector<int> ran;
        // The actions hold a reference to the local `ran`, so the two steps below must empty the
        // queue before the round ends.
        for (int i = 0; i < c.queued; ++i) QZ::QZSDK::EnqueueOnMainThread([&ran, i] { ran.push_back(i); });
        Step();
        ASSERT_EQ(static_cast<int>(ran.size()), c.firstFrame);
        Step();
        ASSERT_EQ(static_cast<int>(ran.size()), c.queued);
        for (int i = 0; i < c.queued; ++i) ASSERT_EQ(ran[i], i);
        const auto overflow = CountsOf(*stats, "QZSDK.warn.EnqueueOnMainThread.Overflow");
        EXPECT_EQ(std::vector<std::string>(overflow.begin() + overflowBefore, overflow.end()), c.overflow);
        auto high = CountsOf(*stats, "QZSDK.warn.EnqueueOnMainThread.HighMessages");
        high.erase(high.begin(), high.begin() + highBefore);
        // Each enqueue that makes the queue longer than 60 counts a row with the new length. For
        // 150 actions that is 90 rows, "61" to "150"; for 100 it is 40 rows, "61" to "100".
        ASSERT_EQ(high.size(), static_cast<std::size_t>(c.queued - 60));
        EXPECT_EQ(high.front(), "61");
        EXPECT_EQ(high.back(), std::to_string(c.queued));
    }
}

TEST_F(QZSDKTest, ActionsFromThreeThreadsKeepEachThreadsOrder) {
    QZ::QZSDK::Init();
    // Needs no lock: the worker threads only enqueue, and the actions that write here run on this
    // thread in `Step()`, after the joins.
    std::vector<std::pair<int, int>> ran;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&ran, t] {
            for (int i = 0; i < 30; ++i) QZ::QZSDK::EnqueueOnMainThread([&ran, t, i] { ran.emplace_back(t, i); });
        });
    for (auto& thread : threads) thread.join();
    Step();
    // Three threads with 30 actions each give 90, which is under the limit of 101 for a frame, so
    // one step runs them all.
    ASSERT_EQ(ran.size(), 90u);
    // Holds the next expected index for each thread. The threads may interleave in any way, but
    // each one's own actions must come out in the order 0 to 29.
    int next[3] = {0, 0, 0};
    for (const auto& [t, i] : ran) EXPECT_EQ(i, next[t]++);
}

TEST_F(QZSDKTest, StartUpStartsTheLoggerWithForwardingAndReachabilityFollowsTheDevice) {
    struct Bridge : QZ::IQZSDKBridge {
        std::int64_t GetGamesPlayed() override { return 0; }
        std::int64_t GetGamesWon() override { return 0; }
    };
    // The test keeps its own pointer so that it can tell the first bridge from the one passed to
    // the second `Init`.
    auto first = std::make_shared<Bridge>();
    QZ::QZSDK::Init(first);
    QZ::QZSDK* facade = &QZ::QZSDK::Instance();
    QZ::QZSDK::Init(std::make_shared<Bridge>());  // a second Init changes nothing
    EXPECT_EQ(QZ::QZSDK::GameBridge(), first.get());
    EXPECT_EQ(&QZ::QZSDK::Instance(), facade);
    EXPECT_TRUE(QZLogger::IsConfigured());
    EXPECT_TRUE(QZLogger::crashlyticsEnabled);
    // The override replaces the real network state, so the expected numbers do not depend on the
    // machine running the test. Passing `std::nullopt` at the end lifts it.
    platform::Device::SetReachabilityForTests(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(QZ::QZSDK::platformSpecificNetworkState(), 2);
    platform::Device::SetReachabilityForTests(platform::NetworkReachability::NotReachable);
    EXPECT_EQ(QZ::QZSDK::platformSpecificNetworkState(), 0);
    platform::Device::SetReachabilityForTests(std::nullopt);
}

}  // namespace

// The whole setting must be a number: "2.5 beta" throws even though it starts with one, and so
// does an empty text. No fixture is used here, so the test resets the settings itself, before each
// case and at the end.
TEST(QZSDKVersion, AppVersionIsTheSettingsNumberAndAFaultIsRaised) {
    struct Case {
        const char* overrideText;
        bool throws;
        double version;
        const char* clientVersion;
    };
    const Case cases[] = {
        {R"({"QZSDK": {"AppVersion": "2.5"}})", false, 2.5, "2.5"},
        {R"({"QZSDK": {"AppVersion": "2.5 beta"}})", true, 0, "2.5 beta"},
        {R"({"QZSDK": {"AppVersion": ""}})", true, 0, ""},
    };
    for (const Case& c : cases) {
        QZ::ConfigFile::ResetForTests();
        QZ::ConfigFile::SetOverrideText(c.overrideText);
        SCOPED_TRACE(c.overrideText);
        if (c.throws) {
            EXPECT_THROW(QZ::QZSDK::GetAppVersion(), QZ::QZException);
        } else {
            EXPECT_DOUBLE_EQ(QZ::QZSDK::GetAppVersion(), c.version);
        }
    }
    QZ::ConfigFile::ResetForTests();
}

TEST_F(QZSDKTest, TheFileUtilitysTelemetryCallCountsOnTheRecorderWhileOneExists) {
    const std::size_t before = stats->GetRecordedRows().size();
    QZ::Utility::sendStats("preloader", 1, "guestlogin", "", "", "", "");
    const auto rows = stats->GetRecordedRows();
    ASSERT_EQ(rows.size(), before + 1);
    // `rfind` with position 0 can match only at the start, so this is a prefix check; the fields
    // that follow are left open.
    EXPECT_EQ(rows.back().rfind("preloader,1,guestlogin,,,,,", 0), 0u) << rows.back();
    EXPECT_EQ(stats->GetPendingImmediateRows(), "");  // no immediate dispatch
    // Without a recorder the same call must do nothing and not throw, since the utility can be
    // used before telemetry exists.
    QZ::StatsController::clearInstance();
    EXPECT_NO_THROW(QZ::Utility::sendStats("preloader", 1, "autologin", "", "", "", ""));
}

TEST_F(QZSDKTest, QuittingSavesTheTelemetryAndShutsTheVoiceChatFacadeDown) {
    // The fixture does not manage the voice chat facade, so one left over from elsewhere is shut
    // down first.
    QZ::AVTalk::ShutdownIfExists();
    EXPECT_EQ(QZ::AVTalk::Get(), nullptr);
    QZ::QZSDK::Init();
    QZ::AVTalk::Init("p1");
    QZ::AVTalk::Init("p2");
    ASSERT_NE(QZ::AVTalk::Get(), nullptr);
    EXPECT_EQ(QZ::AVTalk::Get()->pid(), "p2");
    stats->Count("a", 1, "", "", "", "", "", false);

    // No timer period has passed since the count above, so the batch file checked below can come
    // only from the save on quitting.
    engine().Quit();
    EXPECT_EQ(QZ::AVTalk::Get(), nullptr);
    EXPECT_TRUE(engine::FileIO::Exists(stats->GetBatchFile(0)));
    EXPECT_EQ(QZ::AVTalk::Init("p3").pid(), "p3");  // a new facade after the shutdown
    QZ::AVTalk::ShutdownIfExists();
}

TEST_F(QZSDKTest, TheRecordersClientVersionIsTheTextOfTheAppVersionNumber) {
    struct Case {
        const char* appVersion;
        const char* clientVersion;  // nullptr: the recorder is not made
    };
    // The setting is read as a number and written back as text, which drops trailing zeros: "2.50"
    // becomes "2.5" and "1.0" becomes "1". Texts that are not a number have no result.
    const Case cases[] = {{"2.50", "2.5"}, {"1.0", "1"}, {"1.25", "1.25"}, {"2.5 beta", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appVersion);
        // Needed in each round, because `InitQZStat` would otherwise return the previous recorder
        // with its old version.
        QZ::StatsController::clearInstance();
        QZ::ConfigFile::ResetForTests();
        QZ::ConfigFile::SetOverrideText(std::string(R"({"QZSDK": {"AppVersion": ")") + c.appVersion + "\"}}");
        if (!c.clientVersion) {
            // Caught by hand because the message is checked too: the failure must arrive wrapped
            // with the text about configuring the statistics.
            try {
                QZ::QZSDK::InitQZStat("d1", "p1");
                ADD_FAILURE() << "a version that is not a number makes no recorder";
            } catch (const QZ::QZException& e) {
                EXPECT_EQ(std::string(e.what()).rfind("Error occured while configuring Stats \n", 0), 0u) << e.what();
            }
            // The failed call must leave no recorder behind, not even a partly configured one.
            EXPECT_EQ(QZ::StatsController::GetInstance(), nullptr);
            continue;
        }
        QZ::StatsController* made = QZ::QZSDK::InitQZStat("d1", "p1");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetClientVersion(), c.clientVersion);
    }
    QZ::StatsController::clearInstance();
}

TEST_F(QZSDKTest, ClientVersionAndSessionIdComeFromTheSettingsAndTheRecorder) {
    QZ::QZSDK::Init();
    QZ::QZSDK& sdk = QZ::QZSDK::Instance();
    // The facade returns the setting's text as written, whereas the recorder's own client version
    // is the reformatted number.
    EXPECT_EQ(sdk.GetClientVersion(), QZ::ConfigFile::getInstance().Value("QZSDK", "AppVersion", ""));
    stats->SetSessoinId("s-42");
    EXPECT_EQ(sdk.GetSessionId(), "s-42");
    // The session id lives in the recorder, so without one the facade answers with an empty text
    // and does not fail.
    QZ::StatsController::clearInstance();
    EXPECT_EQ(sdk.GetSessionId(), "");
}
