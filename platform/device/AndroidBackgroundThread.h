#pragma once
// The desktop form of the phone's notification helper: schedules, repeats, cancels and clears local
// notifications, keeps their channels and the identity values background work needs. Everything is kept in a
// file of the data folder, so a notification whose time passed while the app was not running is delivered the
// next time it runs. Delivered notifications are "shown" (logged and raised); opening one puts its payload into
// the launch intent as a tap on a phone would. Safe to call from any thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/device/NotificationAction.h"
#include "platform/net/ConcurrentEvent.h"
#include "platform/net/PeriodicTimer.h"

namespace platform {

struct LocalNotification {
    int id = 0;
    std::int64_t dueTimeMs = 0;  ///< UTC milliseconds since 1970
    std::int64_t repeatMs = 0;   ///< 0: once
    std::string handlerObject;
    std::string title;
    std::string message;
    bool sound = false;
    std::string soundName;
    bool vibrate = false;
    bool lights = false;
    std::string bigIcon;
    std::string bigIconUrl;
    std::string smallIcon;
    int colour = 0;
    std::string package;
    std::string channel;
    std::vector<NotificationAction> actions;
    std::string notifMsg;   ///< handed to the app when the notification opens it ("notificationData")
    std::string statsData;  ///< handed over as "statsMsg"

    template <class V>
    void Visit(V& v) {
        v("id", id);
        v("dueTimeMs", dueTimeMs);
        v("repeatMs", repeatMs);
        v("handlerObject", handlerObject);
        v("title", title);
        v("message", message);
        v("sound", sound);
        v("soundName", soundName);
        v("vibrate", vibrate);
        v("lights", lights);
        v("bigIcon", bigIcon);
        v("bigIconUrl", bigIconUrl);
        v("smallIcon", smallIcon);
        v("colour", colour);
        v("package", package);
        v("channel", channel);
        v("actions", actions);
        v("notifMsg", notifMsg);
        v("statsData", statsData);
    }
};

class AndroidBackgroundThread {
public:
    using NowMs = std::function<std::int64_t()>;

    /// The helper of this run, kept in "desktop_notifications.json" of the data folder.
    static AndroidBackgroundThread& Instance();

    /// Keeps its state in `file`; `now` gives UTC milliseconds (the system clock when empty).
    explicit AndroidBackgroundThread(std::string file, NowMs now = {});
    ~AndroidBackgroundThread();

    void SetAppState(bool foreground);
    bool AppInForeground() const;

    void UpdatePid(const std::string& value) { SetIdentity("pid", value); }
    void UpdateOs(const std::string& value) { SetIdentity("os", value); }
    void SetStatsURL(const std::string& value) { SetIdentity("statsUrl", value); }
    void UpdateSessionId(const std::string& value) { SetIdentity("sessionId", value); }
    void UpdateClientVersion(const std::string& value) { SetIdentity("clientVersion", value); }
    void UpdateCity(const std::string& value) { SetIdentity("city", value); }
    void UpdateIsp(const std::string& value) { SetIdentity("isp", value); }
    std::map<std::string, std::string> Identity() const;

    /// Schedules `notification` `delayMs` from now, replacing a pending one of the same id.
    void SetNotification(LocalNotification notification, std::int64_t delayMs);
    /// As SetNotification, then again every `repeatMs`.
    void SetRepeatingNotification(LocalNotification notification, std::int64_t delayMs, std::int64_t repeatMs);
    /// Throws when the helper fails the call (see FailCancels).
    void CancelPendingNotification(int id);
    /// Removes every shown notification.
    void ClearShowingNotifications();
    void CreateChannel(NotificationChannel channel);

    std::vector<LocalNotification> Pending() const;
    std::vector<LocalNotification> Showing() const;
    std::vector<NotificationChannel> Channels() const;

    /// Shows every pending notification that is due and returns them; repeating ones are scheduled again.
    std::vector<LocalNotification> DeliverDue();
    /// Delivers what is due now, then keeps checking every `poll` on a worker until Stop.
    void Start(std::chrono::milliseconds poll = std::chrono::seconds(1));
    void Stop();

    /// The user opens a shown notification: it leaves the tray and the launch intent becomes a fresh one with
    /// "notificationData", "statsMsg" and "notifId". A running app (`running`) is also sent the tap as a message;
    /// one that starts from the tap reads only the intent. False when no notification of that id is shown.
    bool Open(int id, bool running = true);

    /// Makes every later cancel throw `message`, as the phone's helper call can fail; empty: cancels work again.
    void FailCancels(std::string message);

    /// While one lives, changes are kept in memory and the file is written once, when the outermost one ends.
    class DeferredSave {
    public:
        explicit DeferredSave(AndroidBackgroundThread& helper);
        ~DeferredSave();
        DeferredSave(const DeferredSave&) = delete;
        DeferredSave& operator=(const DeferredSave&) = delete;

    private:
        AndroidBackgroundThread& helper_;
    };

    /// Raised on the delivering thread for each notification shown.
    ConcurrentEvent<const LocalNotification&> OnDelivered;

private:
    void SetIdentity(const std::string& key, const std::string& value);
    void Load();
    void SaveLocked() const;
    std::int64_t Now() const;

    const std::string file_;
    NowMs now_;
    mutable std::mutex mutex_;
    int deferDepth_ = 0;
    mutable bool unsaved_ = false;
    bool foreground_ = true;
    std::string cancelFailure_;
    std::vector<NotificationChannel> channels_;
    std::vector<LocalNotification> pending_;
    std::vector<LocalNotification> showing_;
    std::map<std::string, std::string> identity_;
    std::unique_ptr<PeriodicTimer> poller_;
};

}  // namespace platform
