#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "cardgame/rules/KorvelGameData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Resources.h"
#include "engine/storage/Storage.h"
#include "platform/json/Record.h"
#include "platform/vendors/NotificationHelperStandIn.h"
#include "sdk/core/QZSDK.h"
#include "telemetry/notifications/LocalNotif.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

using platform::vendors::NotificationHelperStandIn;
using QZ::LocalNotificationController;
using QZ::LocalNotifType;

namespace {

class LocalNotificationTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        if (const char* source = std::getenv("KORVEL_SOURCE_DIR"))
            engine::Resources::SetRoot(std::string(source) + "/resources");
        NotificationHelperStandIn::Shared().Reset();
        QZ::LocalNotif::ResetForTests();
        stats = QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
        QZ::LocalNotif::ResetForTests();
        LocalNotificationController::classicGameDataFactory = nullptr;
        engine::Resources::SetRoot("");
    }

    LocalNotificationController* StartScheduler() {
        auto* object = engine::GameObject::Create("LocalNotificationController");
        auto* scheduler = object->AddComponent<LocalNotificationController>();
        Step();
        return scheduler;
    }
    static std::vector<int> PendingIds() {
        std::vector<int> ids;
        for (const auto& n : NotificationHelperStandIn::Shared().pending()) ids.push_back(n.id);
        return ids;
    }
    int CountedRows(const std::string& prefix) const {
        const auto rows = stats->GetRecordedRows();
        return static_cast<int>(
            std::count_if(rows.begin(), rows.end(), [&](const std::string& r) { return r.starts_with(prefix); }));
    }

    QZ::StatsController* stats = nullptr;
};

TEST_F(LocalNotificationTest, TemplatesLoadInKindOrderAndScheduleWithTheirDelayAndCount) {
    auto* scheduler = StartScheduler();
    ASSERT_EQ(LocalNotificationController::Instance(), scheduler);
    ASSERT_EQ(scheduler->localNotifications.size(), 7u);
    for (int kind = 0; kind < 7; ++kind) {
        auto notification = scheduler->GetProperNotification(static_cast<LocalNotifType>(kind));
        ASSERT_NE(notification, nullptr);
        EXPECT_EQ(notification->GetId(), kind);
    }
    EXPECT_EQ(NotificationHelperStandIn::Shared().clears(), 1);  // start clears what is shown

    scheduler->CreateLocalNotification(LocalNotifType::LapserDayOne);
    ASSERT_EQ(PendingIds(), std::vector<int>{3});
    const auto& sent = NotificationHelperStandIn::Shared().pending().front();
    const auto lapser = scheduler->GetProperNotification(LocalNotifType::LapserDayOne);
    EXPECT_EQ(sent.title, lapser->title);
    EXPECT_NEAR(static_cast<double>(sent.delayMs), lapser->time * 1000.0, 1000.0);
    EXPECT_EQ(sent.color, 0xD4AF37);
    EXPECT_EQ(sent.smallIcon, "notify_icon_small");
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
    EXPECT_EQ(PendingIds(), std::vector<int>{0});
    EXPECT_EQ(QZ::LocalNotif::GetInstance()->GetScheduledLocalNotifID(), std::vector<int>{0});
    auto entry = QZ::LocalNotif::GetInstance()->GetLNInfoById(1);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->scheduledTime, -1);
    EXPECT_EQ(entry->triggerCount, 1);
}

TEST_F(LocalNotificationTest, BackgroundSchedulesFiveRemindersOrSevenWithASavedMatchAndAchievements) {
    auto* scheduler = StartScheduler();
    scheduler->CheckForNotificationTrigger(true);
    EXPECT_EQ(PendingIds(), (std::vector<int>{3, 4, 5, 1, 6}));

    NotificationHelperStandIn::Shared().Reset();
    scheduler->classicGameID = "KV2601010000";
    scheduler->achData[LOBBY::AllAchievementPropertyIDs::WIN_GAME] = {"Winner", LOBBY::BadgeProperty::Silver};
    scheduler->achData[LOBBY::AllAchievementPropertyIDs::PLAY_GAME] = {"Player", LOBBY::BadgeProperty::Silver};
    scheduler->achData[LOBBY::AllAchievementPropertyIDs::MINI_ROUND_WIN] = {"Mini", LOBBY::BadgeProperty::Bronze};
    scheduler->CheckForNotificationTrigger(true);
    EXPECT_EQ(PendingIds(), (std::vector<int>{0, 2, 3, 4, 5, 1, 6}));
    // Equal badges: the one later in the map is named.
    EXPECT_EQ(NotificationHelperStandIn::Shared().pending()[1].message, "Player, Claim It Now!\xF0\x9F\x8F\x86");
    // Scheduling a kind again raises its trigger count.
    EXPECT_EQ(QZ::LocalNotif::GetInstance()->GetLNInfoById(3)->triggerCount, 2);
}

TEST_F(LocalNotificationTest, ReturningCancelsTheResumeReminderAndClearsEverything) {
    auto* scheduler = StartScheduler();
    scheduler->classicGameID = "KV1";
    scheduler->CheckForNotificationTrigger(true);
    scheduler->CheckForNotificationTrigger(false);
    EXPECT_TRUE(PendingIds().empty());
    EXPECT_EQ(NotificationHelperStandIn::Shared().cancelled(), std::vector<int>{0});
    EXPECT_TRUE(QZ::LocalNotif::GetInstance()->GetScheduledLocalNotifID().empty());
    EXPECT_EQ(QZ::LocalNotif::GetInstance()->GetLNInfoById(5)->delayTime, -1);
}

TEST_F(LocalNotificationTest, AppPausesActOnlyOnceTheSceneFlowHasLoaded) {
    auto* scheduler = StartScheduler();
    engine().SendApplicationPause(true);
    EXPECT_TRUE(PendingIds().empty());
    scheduler->isSceneloaded = true;
    engine().SendApplicationPause(true);
    EXPECT_EQ(PendingIds().size(), 5u);
    engine().SendApplicationPause(false);
    EXPECT_TRUE(PendingIds().empty());
}

TEST_F(LocalNotificationTest, WithoutTemplatesNothingIsScheduledOrCancelled) {
    engine::Resources::SetRoot(dataDir());
    auto* scheduler = StartScheduler();
    EXPECT_TRUE(scheduler->availableNotifications.empty());
    scheduler->CreateLocalNotification(LocalNotifType::LapserDayOne);
    scheduler->CancelLocalNotification(LocalNotifType::LapserDayOne);
    scheduler->CheckForNotificationTrigger(false);
    EXPECT_TRUE(NotificationHelperStandIn::Shared().history().empty());
    EXPECT_TRUE(NotificationHelperStandIn::Shared().cancelled().empty());
    EXPECT_EQ(NotificationHelperStandIn::Shared().clears(), 1);
}

TEST_F(LocalNotificationTest, LoadGameDataTakesTheSavedClassicMatchId) {
    LocalNotificationController::classicGameDataFactory = [] { return std::make_shared<Korvel::KorvelGameData>(); };
    const std::string path = engine::Storage::persistentDataPath() + "/KorvelGData_sessionData.sav";

    auto* scheduler = StartScheduler();
    EXPECT_EQ(scheduler->SessionDataLocation, path);
    EXPECT_FALSE(scheduler->LoadGameData());
    EXPECT_EQ(scheduler->classicGameID, "");

    Korvel::KorvelGameData saved;
    saved.gameID = "KV2601011200";
    ASSERT_TRUE(engine::FileIO::WriteAllText(path, saved.Serialize()));
    EXPECT_TRUE(scheduler->LoadGameData());
    EXPECT_EQ(scheduler->classicGameID, "KV2601011200");

    ASSERT_TRUE(engine::FileIO::WriteAllText(path, "not a saved match"));
    EXPECT_FALSE(scheduler->LoadGameData());
    EXPECT_EQ(scheduler->classicGameID, "KV2601011200");
}

TEST_F(LocalNotificationTest, TapOnAReminderIsCountedOnceAndABadPayloadIsKept) {
    auto* scheduler = StartScheduler();
    scheduler->isSceneloaded = true;
    QZ::NotificationData tapped;
    tapped.notifType = LocalNotifType::LapserDaySeven;
    QZ::LocalNotif::setLaunchData(QZ::LNBackgroundMsgCls{platform::json::Encode(tapped)});
    scheduler->TriggerNotification();
    EXPECT_EQ(CountedRows("local_notif,1,interact,LapserDaySeven,,,,"), 1);
    EXPECT_FALSE(QZ::LocalNotif::getLaunchData().has_value());

    QZ::LocalNotif::setLaunchData(QZ::LNBackgroundMsgCls{"{oops"});
    scheduler->TriggerNotification();
    EXPECT_TRUE(QZ::LocalNotif::getLaunchData().has_value());
}

TEST_F(LocalNotificationTest, FacadeIsSetUpOnFirstUseWithTheSdkObjectAsHandler) {
    QZ::QZSDK::Init();
    QZ::LocalNotif& notifier = QZ::QZSDK::LNInstance();
    EXPECT_EQ(&notifier, QZ::LocalNotif::GetInstance());
    EXPECT_EQ(notifier.gameObjectName(), "QZSDK");
    const int id = notifier.SendNotification(1000, "t", "m", "", {});
    EXPECT_GE(id, 0);
    EXPECT_EQ(notifier.GetScheduledLocalNotifID(), std::vector<int>{id});
}

}  // namespace
