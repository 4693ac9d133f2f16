#pragma once
// The game's reminder scheduler, one per run: loads the notification templates, knows whether a classic match is
// saved and which achievements wait to be claimed, schedules its reminders when the app goes to the background and
// cancels and clears them when it comes back.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Singleton.h"
#include "telemetry/notifications/NotificationData.h"

namespace QZ {

class LocalNotif;

class LocalNotificationController final : public engine::Singleton<LocalNotificationController> {
public:
    static constexpr const char* kTemplatesResource = "LocalNotification/Notifications Data";

    /// The scheduler, or null before its object woke.
    static LocalNotificationController* Instance() { return instance.get(); }

    /// Reads the game id out of the saved classic match's session file; none when the text is not a saved match.
    /// Set by the scene data, which knows the match's record.
    static inline std::function<std::optional<std::string>(const std::string& text)> classicGameIdReader;

    void LoadAsset();
    /// Reads the saved classic match's game id into classicGameID; false when there is none or it cannot be read.
    bool LoadGameData();
    void SetGameID(const std::string& id) { classicGameID = id; }
    /// Numbers the templates already in localNotifications by position, indexes them by kind and appends them to
    /// savedNotifData.
    void Initialise();

    /// Schedules the template of that kind at now plus its delay; nothing without a template.
    void CreateLocalNotification(LocalNotifType type);
    /// The template of that kind, or null when none was loaded.
    std::shared_ptr<NotificationData> GetProperNotification(LocalNotifType type) const;
    /// Cancels the pending notification of that kind: its template's id, else the kind's number.
    void CancelLocalNotification(LocalNotifType type);
    /// true (going to the background): schedules the reminders; false: cancels the resume reminder and clears all.
    void CheckForNotificationTrigger(bool hasFocus);
    void SendLocalNotificationAchievement();
    /// Counts the tap of the notification that launched the app.
    void TriggerNotification();
    void updateJarVariablesWithContext(const std::string& pid);
    void SetID();
    void SendLocalLapserNotification() { CreateLocalNotification(LocalNotifType::LapserDayOne); }

    std::vector<std::shared_ptr<NotificationData>> localNotifications;
    std::map<LocalNotifType, std::shared_ptr<NotificationData>> availableNotifications;
    /// The achievements waiting to be claimed, by the number of their achievement event.
    std::map<int, NotificationAchievementData> achData;
    std::string classicGameID;
    std::string SessionDataLocation;
    std::string m_saveFilename = "KorvelGData";
    NotificationDataClass savedNotifData;
    bool updateJar = false;
    /// Set by the scene flow after the first finished scene change; until then app pauses schedule nothing.
    bool isSceneloaded = false;

private:
    void Start() override;
    void OnApplicationPause(bool paused) override;
    static LocalNotif& Facade();
};

}  // namespace QZ
