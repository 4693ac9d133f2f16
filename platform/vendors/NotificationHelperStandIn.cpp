/*
 * Keeps pending_ with at most one entry per id, beside a history_ that only Reset empties.
 */
#include "platform/vendors/NotificationHelperStandIn.h"

#include <algorithm>

namespace platform::vendors {

NotificationHelperStandIn& NotificationHelperStandIn::Shared() {
    static NotificationHelperStandIn helper;
    return helper;
}

void NotificationHelperStandIn::SetNotification(ScheduledNotification notification) {
    // The old entry goes before the new one is appended; the other way round, both would be
    // erased. Scheduling an id again therefore moves it to the end.
    std::erase_if(pending_, [&](const ScheduledNotification& n) { return n.id == notification.id; });
    history_.push_back(notification);
    pending_.push_back(std::move(notification));
}

void NotificationHelperStandIn::CancelPendingNotification(int id) {
    // The id is noted even when no pending notification has it.
    cancelled_.push_back(id);
    std::erase_if(pending_, [&](const ScheduledNotification& n) { return n.id == id; });
}

void NotificationHelperStandIn::ClearShowingNotifications() {
    ++clears_;
    pending_.clear();
}

void NotificationHelperStandIn::Reset() {
    pending_.clear();
    history_.clear();
    cancelled_.clear();
    clears_ = 0;
    pid_.clear();
}

}  // namespace platform::vendors
