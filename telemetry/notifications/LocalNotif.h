#pragma once
// The SDK's local-notification facade: schedules, cancels and clears notifications through the device's
// notification helper and mirrors every request in the LN cache, the entry "LocalNotifInformation" of the disk
// cache's section "Notification": a JSON object of LNStatus by id. Main thread only.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/DateTime.h"
#include "sdk/base/QZObservable.h"
#include "telemetry/notifications/QZLocalNotification.h"

namespace engine {
class Component;
}

namespace platform {
struct LocalNotification;
}

namespace QZ {

/// One entry of the cache of scheduled notifications.
struct LNStatus {
    int id = 0;
    std::int64_t delayTime = 0;      // ms still to wait; -1 once no longer pending
    std::int64_t scheduledTime = 0;  // due time, UTC ms since 1970; -1 once due, cancelled or cleared
    std::string title, message;
    int triggerCount = 0;
    int interactCount = 0;

    template <class V>
    void Visit(V& v) {
        v("id", id);
        v("delayTime", delayTime);
        v("scheduledTime", scheduledTime);
        v("title", title);
        v("message", message);
        v("triggerCount", triggerCount);
        v("interactCount", interactCount);
    }
};

/// The payload of the notification whose tap launched the app.
struct LNBackgroundMsgCls {
    std::string data;
};

/// A notification message received while the app runs.
struct LNForegroundMsgCls {
    std::string data;
};

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

class LocalNotif {
public:
    /// How a notification is presented; the defaults are those of the game's reminders.
    struct Options {
        Color32 color{212, 175, 55, 255};
        int id = -1;  // -1: a new random id
        bool sound = true, vibrate = true, lights = true;
        std::string smallIcon = "notify_icon_small";
        std::string bigIcon, bigIconUrl, soundName, channel;
        std::string statsData;
        /// The action buttons; none when empty.
        std::optional<std::vector<QZLocalNotification::QZAction>> actions;
    };

    static constexpr const char* kCacheSection = "Notification";
    static constexpr const char* kCacheEntry = "LocalNotifInformation";

    /// Sets up the shared facade; `handler` names the scene object that receives the helper's messages.
    static bool InitializeQZNotification(const engine::Component* handler);
    /// The shared facade; null before it was set up.
    static LocalNotif* GetInstance();

    static inline std::optional<LNBackgroundMsgCls> onAppLaunchData;
    static void setLaunchData(std::optional<LNBackgroundMsgCls> data) { onAppLaunchData = std::move(data); }
    static const std::optional<LNBackgroundMsgCls>& getLaunchData() { return onAppLaunchData; }

    /// Registers the callback for LocalNotif on the SDK bus; kept launch data is then raised once and dropped.
    void AddListener(const QZListener& listener);
    void RemoveListener(const QZListener& listener);

    /// Schedules a notification due at the local date `due`; returns the id used.
    int SendNotification(const engine::DateTime& due, const std::string& title, const std::string& message,
                         const std::string& notifMsg, const Options& options);
    /// Schedules a notification `delayMs` from now; returns the id used.
    int SendNotification(std::int64_t delayMs, const std::string& title, const std::string& message,
                         const std::string& notifMsg, const Options& options);
    /// Schedules a notification due at `due` (or `delayMs` from now) and again every `repeat` (whole seconds).
    int SendRepeatingNotification(const engine::DateTime& due, std::chrono::duration<double> repeat,
                                  const std::string& title, const std::string& message, const std::string& notifMsg,
                                  const Options& options, const std::string& unused = "");
    int SendRepeatingNotification(std::int64_t delayMs, std::chrono::duration<double> repeat, const std::string& title,
                                  const std::string& message, const std::string& notifMsg, const Options& options);
    /// Creates a notification channel through the helper.
    void CreateChannel(const std::string& identifier, const std::string& name, const std::string& description,
                       const Color32& lightColor, bool enableLights, const std::string& soundName,
                       QZLocalNotification::Importance importance, bool vibrate,
                       const std::vector<std::int64_t>& vibrationPattern);
    void CancelNotification(int id);
    /// Removes the app's shown notifications, takes back the scheduled ones and marks every cache entry gone.
    void ClearNotifications();
    /// The ids of the cache entries still pending.
    std::vector<int> GetScheduledLocalNotifID();
    /// The cache entry of that id, pending or not.
    std::optional<LNStatus> GetLNInfoById(int id);
    /// Counts a tap on the notification with that id (the id as text).
    static void updateTriggerCountForLnId(const std::string& id);

    const std::string& gameObjectName() const { return gameObjectName_; }
    /// A repeat interval in ms: its whole seconds, the fraction dropped.
    static std::int64_t RepeatMs(std::chrono::duration<double> repeat);
    /// Forgets the facade and its launch data, and drops the loaded disk cache (tests).
    static void ResetForTests();

    static int ToInt(const Color32& c) { return c.r * 65536 + c.g * 256 + c.b; }

private:
    explicit LocalNotif(std::string gameObjectName)
        : localNotifier_(std::make_unique<QZLocalNotification>()), gameObjectName_(std::move(gameObjectName)) {}

    void Check() const;
    int DrawId(int id) const;
    platform::LocalNotification Request(int id, const std::string& title, const std::string& message,
                                        const std::string& notifMsg, const Options& options) const;
    static void AddLnDataToCache(int id, std::int64_t delayMs, const std::string& title, const std::string& message);

    /// One read-modify-write pass over the cache; null when the cache cannot be read.
    static std::optional<std::map<int, LNStatus>> UpdateCacheLNInfo(const std::optional<LNStatus>& add, int deleteId,
                                                                    int tapId);
    static std::optional<std::map<int, LNStatus>> UpdateAndGetCacheforLn(const std::optional<LNStatus>& add,
                                                                         int deleteId);

    static inline std::unique_ptr<LocalNotif> notifier;
    std::unique_ptr<QZLocalNotification> localNotifier_;
    std::string gameObjectName_;
};

}  // namespace QZ
