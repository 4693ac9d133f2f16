#pragma once
// The SDK's local-notification facade: schedules, cancels and clears notifications through the device's
// notification helper and mirrors every request in the cache of scheduled notifications.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/DateTime.h"

namespace engine {
class Component;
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

/// The payload of a tapped push message: its parameters as a JSON object text.
struct PNBackgroundMsgCls {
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
    };

    /// Sets up the shared facade; `handler` names the scene object that receives the helper's messages.
    static bool InitializeQZNotification(const engine::Component* handler);
    /// The shared facade; null before it was set up.
    static LocalNotif* GetInstance();

    static inline std::optional<LNBackgroundMsgCls> onAppLaunchData;
    static void setLaunchData(std::optional<LNBackgroundMsgCls> data) { onAppLaunchData = std::move(data); }
    static const std::optional<LNBackgroundMsgCls>& getLaunchData() { return onAppLaunchData; }

    /// Schedules a notification due at the local date `due`; returns the id used.
    int SendNotification(const engine::DateTime& due, const std::string& title, const std::string& message,
                         const std::string& notifMsg, const Options& options);
    /// Schedules a notification `delayMs` from now; returns the id used.
    int SendNotification(std::int64_t delayMs, const std::string& title, const std::string& message,
                         const std::string& notifMsg, const Options& options);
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
    /// Forgets the facade and the cache (tests).
    static void ResetForTests();

    static int ToInt(const Color32& c) { return c.r * 65536 + c.g * 256 + c.b; }

private:
    explicit LocalNotif(std::string gameObjectName) : gameObjectName_(std::move(gameObjectName)) {}

    /// One read-modify-write pass over the cache; null when the cache cannot be read.
    static std::optional<std::map<int, LNStatus>> UpdateCacheLNInfo(const std::optional<LNStatus>& add, int deleteId,
                                                                    int tapId);
    static std::optional<std::map<int, LNStatus>> UpdateAndGetCacheforLn(const std::optional<LNStatus>& add,
                                                                         int deleteId);

    static inline std::unique_ptr<LocalNotif> notifier;
    /// The cache of scheduled notifications as JSON text, keyed by id.
    static inline std::string cacheText = "{}";
    std::string gameObjectName_;
};

}  // namespace QZ
