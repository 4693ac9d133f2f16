#pragma once
// A local-notification template, as the template resource lists it and as a scheduled notification carries it.

#include <string>
#include <vector>

#include "telemetry/notifications/LocalNotifType.h"

namespace QZ {

struct NotificationData {
    NotificationData() = default;
    explicit NotificationData(int id_) : id(id_) {}

    int time = 0;  // seconds from scheduling until due
    std::string title;
    std::string message;
    int id = 0;
    bool delivered = false;
    LocalNotifType notifType = LocalNotifType::GameResumeNotif;

    int GetId() const { return id; }
    void SetId(int value) { id = value; }

    template <class V>
    void Visit(V& v) {
        v("time", time);
        v("title", title);
        v("message", message);
        v("id", id);
        v("delivered", delivered);
        v("notifType", notifType);
    }
};

/// The template resource's root.
struct NotificationDataClass {
    std::vector<NotificationData> notifData;

    template <class V>
    void Visit(V& v) {
        v("notifData", notifData);
    }
};

/// The telemetry payload of a scheduled notification.
struct NotifStat {
    std::string counter;
    int count = 0;
    std::string kingdom, phylum, clazz, family, genus;

    template <class V>
    void Visit(V& v) {
        v("counter", counter);
        v("count", count);
        v("kingdom", kingdom);
        v("phylum", phylum);
        v("clazz", clazz);
        v("family", family);
        v("genus", genus);
    }
};

/// An achievement waiting to be claimed, named in the achievement reminder.
struct NotificationAchievementData {
    std::string achievementName;
    /// The badge's number: 0 none, 1 bronze, 2 silver, 3 gold; the highest is named.
    int badge = 0;
};

}  // namespace QZ
