/*
 * Drives LocalNotificationController from loading its templates to scheduling, cancelling and
 * counting taps on reminders. Results are read in three places: the helper's pending list, the
 * LocalNotif cache and the rows recorded by the stats controller. The fixture installs the helper,
 * the fake clock and the stats first; StartScheduler then creates the component and steps the
 * engine so that its start runs. A kind leads to a template, the template's position in the list
 * is its notification id, and that id links the helper's entry with the cached one. Tests that
 * need other templates therefore change the resource root before starting the scheduler.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cardgame/rules/KorvelGameData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Resources.h"
#include "engine/storage/Storage.h"
#include "engine/time/DateTime.h"
#include "lobby/achievements/AllAchievementPropertyIDs.h"
#include "platform/device/AndroidBackgroundThread.h"
#include "platform/json/Record.h"
#include "sdk/core/QZSDK.h"
#include "telemetry/notifications/LocalNotif.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "telemetry/notifications/QZLocalNotification.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestHttpServer.h"

using QZ::LocalNotificationController;
using QZ::LocalNotifType;

namespace {

// Supplies what the scheduler needs before it starts. LocalNotif is reset but not initialised
// here, because the scheduler's start does that. `helper` is owned by the fixture, `stats` is
// borrowed from the shared controller.
class LocalNotificationTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::DateTime::SetFakeNow(1767225600000);
        // Points the resources at the source tree when the variable is set. Otherwise the root is
        // left alone, and the tests on the shipped templates depend on what it finds.
        if (const char* source = std::getenv("KORVEL_SOURCE_DIR"))
            engine::Resources::SetRoot(std::string(source) + "/resources");
        helper = std::make_unique<platform::AndroidBackgroundThread>(
            dataDir() + "/notifications.json", [] { return engine::DateTime::UtcNow().ToUnixMilliseconds(); });
        QZ::QZLocalNotification::SetHelper(helper.get());
        QZ::LocalNotif::ResetForTests();
        stats = QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60);
    }
    void TearDown() override {
        // The engine goes down first, while the helper and the stats still exist, so that
        // components being destroyed can still reach them.
        EngineFixture::TearDown();
        // From here on `stats` must not be used.
        QZ::StatsController::clearInstance();
        QZ::LocalNotif::ResetForTests();
        QZ::QZLocalNotification::SetHelper(nullptr);
        helper.reset();
        // The reader is static, so one installed by a test would otherwise still be there for the
        // next.
        LocalNotificationController::classicGameIdReader = nullptr;
        engine::Resources::SetRoot("");
    }

    // Adding the component is not enough: the step lets its start run, which loads the templates
    // and sets up LocalNotif. The returned pointer belongs to the game object.
    LocalNotificationController* StartScheduler() {
        auto* object = engine::GameObject::Create("LocalNotificationController");
        auto* scheduler = object->AddComponent<LocalNotificationController>();
        Step();
        return scheduler;
    }
    // Keeps the helper's order, which need not be the order of ids, so comparing with a vector
    // checks the order as well.
    std::vector<int> PendingIds() const {
        std::vector<int> ids;
        for (const auto& n : helper->Pending()) ids.push_back(n.id);
        return ids;
    }
    // Compares only the beginning of a row, so columns after the prefix may hold anything.
    int CountedRows(const std::string& prefix) const {
        const auto rows = stats->GetRecordedRows();
        return static_cast<int>(
            std::count_if(rows.begin(), rows.end(), [&](const std::string& r) { return r.starts_with(prefix); }));
    }

    QZ::StatsController* stats = nullptr;
    std::unique_ptr<platform::AndroidBackgroundThread> helper;
};

TEST_F(LocalNotificationTest, TemplatesLoadInKindOrderAndScheduleWithTheirDelayAndCount) {
    platform::LocalNotification earlier;
    earlier.id = 42;
    // Goes straight to the helper, past LocalNotif, so the cache knows nothing of id 42. The start
    // has to clear it without that record.
    helper->SetNotification(earlier, 60000);
    auto* scheduler = StartScheduler();
    EXPECT_TRUE(PendingIds().empty());  // the start takes back what an earlier run left scheduled
    ASSERT_EQ(LocalNotificationController::Instance(), scheduler);
    ASSERT_EQ(scheduler->localNotifications.size(), 7u);
    for (int kind = 0; kind < 7; ++kind) {
        auto notification = scheduler->GetProperNotification(static_cast<LocalNotifType>(kind));
        ASSERT_NE(notification, nullptr);
        // The shipped templates are listed in the order of the kinds, so here position, id and
        // kind number agree. A later test uses a list where they differ.
        EXPECT_EQ(notification->GetId(), kind);
    }

    scheduler->CreateLocalNotification(LocalNotifType::LapserDayOne);
    ASSERT_EQ(PendingIds(), std::vector<int>{3});
    const auto sent = helper->Pending().front();
    const auto lapser = scheduler->GetProperNotification(LocalNotifType::LapserDayOne);
    EXPECT_EQ(sent.title, lapser->title);
    // Template times are in seconds and are multiplied in 64 bits. The clock stands still between
    // scheduling and this line, so the difference is exact.
    EXPECT_EQ(sent.dueTimeMs - engine::DateTime::UtcNow().ToUnixMilliseconds(), lapser->time * 1000LL);
    EXPECT_EQ(sent.colour, 0xD4AF37);
    EXPECT_EQ(sent.smallIcon, "notify_icon_small");
    // The payload is the template itself in encoded form. A tap hands such a payload back, and
    // TriggerNotification reads the kind from it.
    auto payload = platform::json::Decode<QZ::NotificationData>(sent.notifMsg);
    ASSERT_TRUE(payload.Ok());
    EXPECT_EQ(payload->notifType, LocalNotifType::LapserDayOne);
    auto stat = platform::json::Decode<QZ::NotifStat>(sent.statsData);
    ASSERT_TRUE(stat.Ok());
    EXPECT_EQ(stat->kingdom, "display");
    EXPECT_EQ(stat->phylum, "LapserDayOne");
    EXPECT_EQ(CountedRows("local_notif,1,send,LapserDayOne,,,,"), 1);
    EXPECT_EQ(QZ::LocalNotif::GetInstance()->GetScheduledLocalNotifID(), std::vector<int>{3});
}

TEST_F(LocalNotificationTest, CancelRemovesThePendingKindOnly) {
    auto* scheduler = StartScheduler();
    scheduler->CreateLocalNotification(LocalNotifType::PlayAgainNotif);
    scheduler->CreateLocalNotification(LocalNotifType::GameResumeNotif);
    scheduler->CancelLocalNotification(LocalNotifType::PlayAgainNotif);
    // PlayAgainNotif has id 1 and GameResumeNotif id 0, so the resume reminder is the one left.
    // The cancelled entry stays in the cache, marked gone, with its count.
    EXPECT_EQ(PendingIds(), std::vector<int>{0});
    EXPECT_EQ(QZ::LocalNotif::GetInstance()->GetScheduledLocalNotifID(), std::vector<int>{0});
    auto entry = QZ::LocalNotif::GetInstance()->GetLNInfoById(1);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->scheduledTime, -1);
    EXPECT_EQ(entry->triggerCount, 1);
}

TEST_F(LocalNotificationTest, BackgroundSchedulesFiveRemindersOrSevenWithASavedMatchAndAchievements) {
    auto* scheduler = StartScheduler();
    // True means going to the background. With no saved match and no waiting achievement, ids 0
    // and 2 are missing from the result.
    scheduler->CheckForNotificationTrigger(true);
    EXPECT_EQ(PendingIds(), (std::vector<int>{3, 4, 5, 1, 6}));

    // Coming back empties the pending list, so the second round is not mixed with the first.
    scheduler->CheckForNotificationTrigger(false);
    // A match id that is not empty is what adds the resume reminder, id 0.
    scheduler->classicGameID = "KV2601010000";
    const auto waiting = [&](LOBBY::AllAchievementPropertyIDs id, const char* name, LOBBY::BadgeProperty badge) {
        scheduler->achData[static_cast<int>(id)] = {name, static_cast<int>(badge)};
    };
    waiting(LOBBY::AllAchievementPropertyIDs::WIN_GAME, "Winner", LOBBY::BadgeProperty::Silver);
    waiting(LOBBY::AllAchievementPropertyIDs::PLAY_GAME, "Player", LOBBY::BadgeProperty::Silver);
    // Three achievements wait, yet one reminder goes out for them, id 2, and its message names a
    // single one.
    waiting(LOBBY::AllAchievementPropertyIDs::MINI_ROUND_WIN, "Mini", LOBBY::BadgeProperty::Bronze);
    scheduler->CheckForNotificationTrigger(true);
    EXPECT_EQ(PendingIds(), (std::vector<int>{0, 2, 3, 4, 5, 1, 6}));
    // Equal badges: the one later in the map is named.
    EXPECT_EQ(helper->Pending()[1].message, "Player, Claim It Now!\xF0\x9F\x8F\x86");
    // Scheduling a kind again raises its trigger count.
    EXPECT_EQ(QZ::LocalNotif::GetInstance()->GetLNInfoById(3)->triggerCount, 2);
    EXPECT_EQ(helper->Identity().at("pid"), "");  // the player id was handed to the helper
}

TEST_F(LocalNotificationTest, ReturningCancelsTheResumeReminderAndClearsEverything) {
    auto* scheduler = StartScheduler();
    // With a match id set, the resume reminder is among those scheduled, so the return has it to
    // cancel.
    scheduler->classicGameID = "KV1";
    scheduler->CheckForNotificationTrigger(true);
    scheduler->CheckForNotificationTrigger(false);
    EXPECT_TRUE(PendingIds().empty());
    EXPECT_TRUE(QZ::LocalNotif::GetInstance()->GetScheduledLocalNotifID().empty());
    // Clearing reaches the cache as well as the helper: id 5 is still known, but marked gone.
    EXPECT_EQ(QZ::LocalNotif::GetInstance()->GetLNInfoById(5)->delayTime, -1);
}

TEST_F(LocalNotificationTest, AppPausesActOnlyOnceTheSceneFlowHasLoaded) {
    auto* scheduler = StartScheduler();
    // The pause is sent through the engine, as an app would receive it, and is ignored while
    // isSceneloaded is false. The same event after the flag is set schedules the five standard
    // reminders.
    engine().SendApplicationPause(true);
    EXPECT_TRUE(PendingIds().empty());
    scheduler->isSceneloaded = true;
    engine().SendApplicationPause(true);
    EXPECT_EQ(PendingIds().size(), 5u);
    engine().SendApplicationPause(false);
    EXPECT_TRUE(PendingIds().empty());
}

TEST_F(LocalNotificationTest, WithoutTemplatesNothingIsScheduledOrCancelled) {
    // The data directory holds no templates. The root has to change before StartScheduler, since
    // the start is what loads them.
    engine::Resources::SetRoot(dataDir());
    auto* scheduler = StartScheduler();
    EXPECT_TRUE(scheduler->availableNotifications.empty());
    // None of these calls has a template to work with, and each must come through without one.
    scheduler->CreateLocalNotification(LocalNotifType::LapserDayOne);
    scheduler->CancelLocalNotification(LocalNotifType::LapserDayOne);
    scheduler->CheckForNotificationTrigger(false);
    EXPECT_TRUE(PendingIds().empty());
}

TEST_F(LocalNotificationTest, WithoutTemplatesTheLoadFailureIsLoggedAndACancelGoesByTheKindsNumber) {
    engine::Resources::SetRoot(dataDir());
    korvel::test::LogCapture log;
    auto* scheduler = StartScheduler();
    EXPECT_NE(log.Text().find("No resource LocalNotification/Notifications Data in " + dataDir()), std::string::npos);

    QZ::LocalNotif::Options options;
    options.id = 3;
    // Sent directly through LocalNotif, because the scheduler cannot create a reminder without
    // templates. Id 3 is the number of LapserDayOne, which the cancel falls back on.
    QZ::LocalNotif::GetInstance()->SendNotification(60000, "t", "m", "{}", options);
    scheduler->CancelLocalNotification(LocalNotifType::LapserDayOne);
    EXPECT_NE(log.Text().find("LN Trigger cancel LapserDayOne"), std::string::npos);
    EXPECT_TRUE(PendingIds().empty());
    EXPECT_TRUE(QZ::LocalNotif::GetInstance()->GetScheduledLocalNotifID().empty());
}

TEST_F(LocalNotificationTest, TemplatesOutOfKindOrderKeepTheirPositionAsIdAndCancelTheirOwn) {
    const auto write = [&](const std::string& list) {
        engine::FileIO::CreateDirectory(dataDir() + "/LocalNotification");
        // A failed assertion here leaves the lambda, not the whole test.
        ASSERT_TRUE(engine::FileIO::WriteAllText(dataDir() + "/LocalNotification/Notifications Data.json",
                                                 "{\"notifData\": [" + list + "]}"));
        engine::Resources::SetRoot(dataDir());
    };
    // The ids of 9 are replaced by positions: a gets 0, b gets 1 and c gets 2. Then d repeats kind
    // 3 and ends the loading, so e is not reached and kind 5 has no template.
    write(R"({"time": 60, "title": "a", "message": "", "id": 9, "notifType": 3},
             {"time": 60, "title": "b", "message": "", "id": 9, "notifType": 0},
             {"time": 60, "title": "c", "message": "", "id": 9, "notifType": 1},
             {"time": 60, "title": "d", "message": "", "id": 9, "notifType": 3},
             {"time": 60, "title": "e", "message": "", "id": 9, "notifType": 5})");
    auto* scheduler = StartScheduler();
    // A kind listed twice stops the loading; what was indexed before stays.
    ASSERT_EQ(scheduler->availableNotifications.size(), 3u);
    EXPECT_EQ(scheduler->GetProperNotification(LocalNotifType::LapserDayOne)->GetId(), 0);
    EXPECT_EQ(scheduler->GetProperNotification(LocalNotifType::GameResumeNotif)->GetId(), 1);
    EXPECT_EQ(scheduler->GetProperNotification(LocalNotifType::LapserDaySeven), nullptr);

    // Kind and id now differ: LapserDayOne is kind 3 with id 0, and GameResumeNotif is kind 0 with
    // id 1. A cancel that used the kind number 0 would remove the wrong one.
    scheduler->CreateLocalNotification(LocalNotifType::LapserDayOne);
    scheduler->CreateLocalNotification(LocalNotifType::GameResumeNotif);
    EXPECT_EQ(PendingIds(), (std::vector<int>{0, 1}));
    // Cancelling the resume reminder takes back its own notification, not the one whose id is its kind's number.
    scheduler->CancelLocalNotification(LocalNotifType::GameResumeNotif);
    EXPECT_EQ(PendingIds(), std::vector<int>{0});
}

TEST_F(LocalNotificationTest, InitialiseIndexesTemplatesGivenInCode) {
    auto* scheduler = StartScheduler();
    // The start has already filled these three from the resources. They are emptied so that the
    // templates below are indexed from position 0.
    scheduler->localNotifications.clear();
    scheduler->availableNotifications.clear();
    scheduler->savedNotifData.notifData.clear();
    auto play = std::make_shared<QZ::NotificationData>(5);
    play->notifType = LocalNotifType::PlayAgainNotif;
    // The kind is left at its default, which is found as GameResumeNotif below. Both templates are
    // built with 5, and Initialise replaces that with their positions, 0 and 1.
    auto resume = std::make_shared<QZ::NotificationData>(5);
    scheduler->localNotifications = {play, resume};
    scheduler->Initialise();
    EXPECT_EQ(scheduler->GetProperNotification(LocalNotifType::PlayAgainNotif)->GetId(), 0);
    EXPECT_EQ(scheduler->GetProperNotification(LocalNotifType::GameResumeNotif)->GetId(), 1);
    EXPECT_EQ(scheduler->savedNotifData.notifData.size(), 2u);
}

TEST_F(LocalNotificationTest, LoadGameDataTakesTheSavedClassicMatchId) {
    // The reader the scene data installs: the game's own record reads the file.
    LocalNotificationController::classicGameIdReader = [](const std::string& text) -> std::optional<std::string> {
        Korvel::KorvelGameData state;
        std::string error;
        return state.Deserialize(text, error) ? std::optional(state.GameId()) : std::nullopt;
    };
    const std::string path = engine::Storage::persistentDataPath() + "/KorvelGData_sessionData.sav";

    auto* scheduler = StartScheduler();
    EXPECT_EQ(scheduler->SessionDataLocation, path);
    // No file has been written yet, so the load reports false and the id stays empty.
    EXPECT_FALSE(scheduler->LoadGameData());
    EXPECT_EQ(scheduler->classicGameID, "");

    Korvel::KorvelGameData saved;
    saved.gameID = "KV2601011200";
    ASSERT_TRUE(engine::FileIO::WriteAllText(path, saved.Serialize()));
    EXPECT_TRUE(scheduler->LoadGameData());
    EXPECT_EQ(scheduler->classicGameID, "KV2601011200");

    ASSERT_TRUE(engine::FileIO::WriteAllText(path, "not a saved match"));
    EXPECT_FALSE(scheduler->LoadGameData());
    // A failed read leaves the earlier id in place, so a false result does not mean that
    // classicGameID is empty.
    EXPECT_EQ(scheduler->classicGameID, "KV2601011200");
}

TEST_F(LocalNotificationTest, TapOnAReminderIsCountedOnceAndABadPayloadIsKept) {
    auto* scheduler = StartScheduler();
    scheduler->isSceneloaded = true;
    QZ::NotificationData tapped;
    tapped.notifType = LocalNotifType::LapserDaySeven;
    // Stands in for a tap: the launch data carries an encoded template, as the scheduled payload
    // does.
    QZ::LocalNotif::setLaunchData(QZ::LNBackgroundMsgCls{platform::json::Encode(tapped)});
    scheduler->TriggerNotification();
    EXPECT_EQ(CountedRows("local_notif,1,interact,LapserDaySeven,,,,"), 1);
    // A tap that was counted uses up the launch data, so the next trigger cannot count it again.
    EXPECT_FALSE(QZ::LocalNotif::getLaunchData().has_value());

    // A payload that is not a template: the launch data is logged, the parse error goes to the console.
    QZ::LocalNotif::setLaunchData(QZ::LNBackgroundMsgCls{"{oops"});
    {
        korvel::test::LogCapture log;
        // The parse error is written to stderr and not to the log, so it needs its own capture.
        // Each capture has to be ended by GetCapturedStderr before another can begin.
        testing::internal::CaptureStderr();
        scheduler->TriggerNotification();
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.Text().find("LN Trigger failed to read {oops"), std::string::npos);
        // The expected text comes from decoding the same bad payload, so the test does not depend
        // on the parser's wording.
        const std::string parseError = platform::json::Decode<QZ::NotificationData>("{oops").Message();
        ASSERT_FALSE(parseError.empty());
        EXPECT_NE(console.find(parseError + "\n"), std::string::npos) << console;
    }
    EXPECT_TRUE(QZ::LocalNotif::getLaunchData().has_value());

    // Before the scene flow has loaded nothing is counted and the launch data waits for the lobby's load.
    scheduler->isSceneloaded = false;
    // Replaces the bad payload that was kept above with one that can be read, so the flag is what
    // holds the count back at 1.
    QZ::LocalNotif::setLaunchData(QZ::LNBackgroundMsgCls{platform::json::Encode(tapped)});
    scheduler->TriggerNotification();
    EXPECT_EQ(CountedRows("local_notif,1,interact,LapserDaySeven,,,,"), 1);
    EXPECT_TRUE(QZ::LocalNotif::getLaunchData().has_value());
}

TEST_F(LocalNotificationTest, SchedulerSetsTheFacadeUpWithTheSdkObjectWhenThereIsOne) {
    // The SDK object has to exist before the scheduler starts, because the start decides which
    // object LocalNotif is set up with.
    QZ::QZSDK::Init();
    StartScheduler();
    ASSERT_NE(QZ::LocalNotif::GetInstance(), nullptr);
    EXPECT_EQ(QZ::LocalNotif::GetInstance()->gameObjectName(), "QZSDK");
}

}  // namespace
