/*
 * Decides which reminders the game schedules and when, and hands them to the LocalNotif facade.
 * Start clears what an earlier run left, loads the templates and reads the saved match's id; from
 * then on app pauses drive the work through CheckForNotificationTrigger. A template's position in
 * the resource becomes its notification id, and the same shared object sits in both the list and
 * the index by kind, so an edit through one is seen through the other. A tap that launched the app
 * is counted by TriggerNotification from the launch data kept in LocalNotif.
 */
#include "telemetry/notifications/LocalNotificationController.h"

#include <cstdio>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/Resources.h"
#include "engine/storage/Storage.h"
#include "platform/device/AndroidBackgroundThread.h"
#include "platform/json/Record.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/base/DiskCacheHandler.h"
#include "sdk/base/QZLogger.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/notifications/LocalNotif.h"
#include "telemetry/notifications/QZLocalNotification.h"
#include "telemetry/stats/CounterRow.h"

namespace QZ {

// Sets the facade up on first use, so callers need no set-up order of their own. It throws rather
// than return nothing, which lets them use the reference unchecked.
LocalNotif& LocalNotificationController::Facade() {
    if (LocalNotif* notifier = LocalNotif::GetInstance()) return *notifier;
    // The helper's messages go to the SDK's object when it exists, as when the SDK sets the facade up itself.
    const engine::GameObject* sdk = engine::GameObject::Find("QZSDK");
    // A component is expected, so the object's transform stands for it; only the name of its game
    // object is used. Without the object the handler name is empty.
    if (!LocalNotif::InitializeQZNotification(sdk ? sdk->transform() : nullptr))
        throw std::runtime_error("Unable to initialize Local Notification");
    return *LocalNotif::GetInstance();
}

void LocalNotificationController::Start() {
    Facade().ClearNotifications();
    LoadAsset();
    // Must be set before LoadGameData, which reads this path. With the default name the file is
    // KorvelGData_sessionData.sav.
    SessionDataLocation = engine::Storage::persistentDataPath() + "/" + m_saveFilename + "_sessionData.sav";
    LoadGameData();
}

// A missing or undecodable resource leaves the templates as they were, and the reminders then find
// no template and do nothing.
void LocalNotificationController::LoadAsset() {
    const auto text = engine::Resources::Load(kTemplatesResource);
    if (!text) {
        engine::Debug::LogError(text.Message());
        return;
    }
    auto parsed = platform::json::Decode<NotificationDataClass>(text.Value());
    if (!parsed) {
        platform::vendors::CrashReporterStandIn::Shared().Log(std::string("Trying to load notifications from ") +
                                                              kTemplatesResource + " but did not work out " +
                                                              parsed.Message());
        return;
    }
    savedNotifData = parsed.Value();
    for (std::size_t i = 0; i < savedNotifData.notifData.size(); ++i) {
        // A copy is made for scheduling, so the id set next and later message changes don't reach
        // savedNotifData.
        auto notification = std::make_shared<NotificationData>(savedNotifData.notifData[i]);
        notification->SetId(static_cast<int>(i));
        // Tested before either container is changed, so list and index stay in step. If the third
        // entry repeats a kind, the first two stay loaded, and the third and those after it are
        // not.
        if (availableNotifications.contains(notification->notifType)) {
            platform::vendors::CrashReporterStandIn::Shared().Log(std::string("Trying to load notifications from ") +
                                                                  kTemplatesResource +
                                                                  " but did not work out: a kind is listed twice");
            return;
        }
        localNotifications.push_back(notification);
        availableNotifications[notification->notifType] = notification;
    }
}

// Unlike LoadAsset, a later template of the same kind takes the earlier one's place in the index.
// The copies added to savedNotifData carry the new ids, since the id is set first.
void LocalNotificationController::Initialise() {
    for (std::size_t i = 0; i < localNotifications.size(); ++i) {
        const auto& notification = localNotifications[i];
        notification->SetId(static_cast<int>(i));
        availableNotifications[notification->notifType] = notification;
        savedNotifData.notifData.push_back(*notification);
    }
}

// Each false return leaves classicGameID as it was. An exception from the reader is logged and
// counts as an unreadable save.
bool LocalNotificationController::LoadGameData() {
    engine::Debug::Log("Trying to read previously saved game data");
    if (!engine::FileIO::Exists(SessionDataLocation)) {
        engine::Debug::Log("No previously saved game data found. It will be a fresh start");
        return false;
    }
    try {
        const auto text = engine::FileIO::ReadAllText(SessionDataLocation);
        // The reader is tested before the call, because calling an empty std::function throws.
        if (!text || !classicGameIdReader) return false;
        const std::optional<std::string> id = classicGameIdReader(*text);
        if (!id) return false;
        classicGameID = *id;
        engine::Debug::Log("Previously saved gamedata found and restored");
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Saved game data could not be read: ") + e.what());
        return false;
    }
}

std::shared_ptr<NotificationData> LocalNotificationController::GetProperNotification(LocalNotifType type) const {
    auto it = availableNotifications.find(type);
    return it == availableNotifications.end() ? nullptr : it->second;
}

// The id belongs to the template, so scheduling a kind again reuses its cache entry and raises
// that entry's triggerCount instead of adding a second one.
void LocalNotificationController::CreateLocalNotification(LocalNotifType type) {
    const auto notification = GetProperNotification(type);
    if (!notification) return;
    // The flag stays false when the update fails, so the next reminder tries again.
    if (!updateJar) updateJarVariablesWithContext(VerdoCache::Pid());
    NotifStat stat{"local_notif", 1, "display", LocalNotifTypeName(type), "", "", ""};
    LocalNotif::Options options;
    options.id = notification->GetId();
    options.statsData = platform::json::Encode(stat);
    // The template's time is in seconds and is widened before the multiplication, so a long delay
    // can't overflow an int: 3600 gives 3600000 ms. SendNotification subtracts the current time
    // again, so the delay it sets is shorter by the moment that passed in between.
    engine::DateTime due = engine::DateTime::FromUnixMilliseconds(
        engine::DateTime::Now().ToUnixMilliseconds() + static_cast<std::int64_t>(notification->time) * 1000, false);
    // The whole template travels as the message payload, the same record type that
    // TriggerNotification decodes from the launch data.
    Facade().SendNotification(due, notification->title, notification->message, platform::json::Encode(*notification),
                              options);
    // Reached only when the send did not throw, so failed sends are not counted.
    QZ::Count({.counter = "local_notif", .kingdom = "send", .phylum = LocalNotifTypeName(type)});
    engine::Debug::Log("QZLocalnotif sent");
}

void LocalNotificationController::CancelLocalNotification(LocalNotifType type) {
    engine::Debug::Log(std::string("LN Trigger cancel ") + LocalNotifTypeName(type));
    // The kind's template carries the id it was scheduled under; it equals the kind's number when the resource
    // lists the kinds in order, and stays right when it does not.
    const auto notification = GetProperNotification(type);
    Facade().CancelNotification(notification ? notification->GetId() : static_cast<int>(type));
}

void LocalNotificationController::CheckForNotificationTrigger(bool hasFocus) {
    // The reminders of one pause or return reach the helper's file and the LN cache's file in one write each.
    platform::AndroidBackgroundThread::DeferredSave helperWrites(QZLocalNotification::Helper());
    DiskCacheHandler::DeferredSave cacheWrites(DiskCacheHandler::getInstance());
    if (hasFocus) {
        // The resume reminder needs a saved match; an empty id means there is none to return to.
        if (!classicGameID.empty()) CreateLocalNotification(LocalNotifType::GameResumeNotif);
        SendLocalNotificationAchievement();
        CreateLocalNotification(LocalNotifType::LapserDayOne);
        CreateLocalNotification(LocalNotifType::LapserDayThree);
        CreateLocalNotification(LocalNotifType::LapserDaySeven);
        CreateLocalNotification(LocalNotifType::PlayAgainNotif);
        CreateLocalNotification(LocalNotifType::PlayAgainOneMore);
    } else if (!availableNotifications.empty()) {
        CancelLocalNotification(LocalNotifType::GameResumeNotif);
        Facade().ClearNotifications();
    }
}

void LocalNotificationController::SendLocalNotificationAchievement() {
    if (achData.empty()) return;
    engine::Debug::Log("LN Trigger Ach Notification");
    NotificationAchievementData best{"", 0};
    for (const auto& [id, data] : achData) {
        // Picks the highest badge, and on a tie the later key, since the map runs in key order:
        // badges 2, 3, 3 under keys 1, 4, 7 choose key 7. Starting from 0 with >= lets a badge of
        // 0 win too.
        if (data.badge >= best.badge) {
            best.badge = data.badge;
            best.achievementName = data.achievementName + ", Claim It Now!\xF0\x9F\x8F\x86";
        }
    }
    // Writes into the shared template, so it must come before CreateLocalNotification, which reads
    // the message from there. The text stays until the next call replaces it.
    if (auto notification = GetProperNotification(LocalNotifType::AchievementNotif))
        notification->message = best.achievementName;
    CreateLocalNotification(LocalNotifType::AchievementNotif);
}

// Does nothing until a scene has loaded and launch data is present. LocalNotif::AddListener drops
// the same data once it has raised it, so after that there is no tap left to count here.
void LocalNotificationController::TriggerNotification() {
    if (!isSceneloaded || !LocalNotif::onAppLaunchData) return;
    Facade().ClearNotifications();
    auto parsed = platform::json::Decode<NotificationData>(LocalNotif::onAppLaunchData->data);
    if (!parsed) {
        engine::Debug::LogError("LN Trigger failed to read " + LocalNotif::onAppLaunchData->data);
        std::fprintf(stderr, "%s\n", parsed.Message().c_str());
        // The launch data is kept on this path, so a later call reads it again.
        return;
    }
    QZ::Count({.counter = "local_notif", .kingdom = "interact", .phylum = LocalNotifTypeName(parsed->notifType)});
    engine::Debug::Log("QZLocalnotif sent");
    // Dropped once counted, so that one tap is not counted twice.
    LocalNotif::setLaunchData(std::nullopt);
}

// A failure is logged and not passed on, so the reminder that asked for the update is still
// scheduled.
void LocalNotificationController::updateJarVariablesWithContext(const std::string& pid) {
    engine::Debug::Log("UpdateJar Function");
    try {
        QZLocalNotification::Helper().UpdatePid(pid);
        updateJar = true;
    } catch (const std::exception& e) {
        const std::string line = std::string("Unable to update stats UpdatePid: ") + e.what();
        QZLogger::error("Stats", line);
        QZLogger::sendCrashLogs(line);
    }
}

// Sends the id whatever updateJar says, which is how a changed player id reaches the helper after
// the first update.
void LocalNotificationController::SetID() {
    engine::Debug::Log("QZLocalNotif Set pid");
    updateJarVariablesWithContext(VerdoCache::Pid());
}

void LocalNotificationController::OnApplicationPause(bool paused) {
    // The pause flag is passed on as hasFocus, so true here means the app is leaving and reminders
    // are scheduled.
    if (isSceneloaded) CheckForNotificationTrigger(paused);
}

}  // namespace QZ
