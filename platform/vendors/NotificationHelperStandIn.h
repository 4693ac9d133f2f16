#pragma once
// A desktop stand-in for the phone's notification helper: it records the notifications it is asked to schedule,
// cancel and clear, so that nothing is posted but everything can be inspected.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::vendors {

struct ScheduledNotification {
    int id = 0;
    std::int64_t delayMs = 0;
    std::string title, message;
    std::string handlerObject;  // scene object that receives the helper's messages
    std::string smallIcon, bigIcon, bigIconUrl, soundName, channel;
    int color = 0;  // 0xRRGGBB
    bool sound = false, vibrate = false, lights = false;
    std::string notifMsg;   // payload handed back when the notification is tapped
    std::string statsData;  // telemetry payload
};

class NotificationHelperStandIn {
public:
    static NotificationHelperStandIn& Shared();

    /// Schedules (or replaces) the notification with this id.
    void SetNotification(ScheduledNotification notification);
    void CancelPendingNotification(int id);
    /// Removes every notification of the app, shown or still scheduled.
    void ClearShowingNotifications();
    void UpdatePid(const std::string& pid) { pid_ = pid; }

    /// Notifications scheduled and not cancelled, in scheduling order.
    const std::vector<ScheduledNotification>& pending() const { return pending_; }
    /// Every scheduling request ever made, in order.
    const std::vector<ScheduledNotification>& history() const { return history_; }
    const std::vector<int>& cancelled() const { return cancelled_; }
    int clears() const { return clears_; }
    const std::string& pid() const { return pid_; }
    void Reset();

private:
    std::vector<ScheduledNotification> pending_;
    std::vector<ScheduledNotification> history_;
    std::vector<int> cancelled_;
    int clears_ = 0;
    std::string pid_;
};

}  // namespace platform::vendors
