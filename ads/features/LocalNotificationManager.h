#pragma once
// The features kit's store of one local-notification record: the feed's notification record becomes the kit's
// NotificationData with default icons and an intent id, kept in a binary file. It schedules nothing; the app's
// local notifications belong to the notification subsystem.

#include <optional>
#include <string>
#include <vector>

#include "ads/features/FeaturesFeed.h"
#include "engine/core/Behaviour.h"
#include "engine/storage/Result.h"

namespace StandaloneFeatures {

class KitRecordReader;

namespace IntentIDs {
inline constexpr const char* KVMINI = "Korvel_Mini";
inline constexpr const char* NORMAL = "Korvel_Engage";
inline constexpr const char* UNFINISHED_MATCH = "Korvel_Unfinished_Match";
}  // namespace IntentIDs

/// The kit's notification record.
struct NotificationData {
    std::string Title, Text, LargeIcon, SmallIcon;
    double FireTime = 0;
    std::string ChannelName;
    IntentIDEnums IntentIdEnums = IntentIDEnums::MINI;
    std::string IntentId;

    std::vector<std::uint8_t> Encode() const;
    static std::optional<NotificationData> Read(KitRecordReader& reader);
};

class LocalNotificationManager final : public engine::Behaviour {
public:
    static constexpr const char* APP_LARGE_ICON_ID = "icon_0";
    static constexpr const char* APP_SMALL_ICON_ID = "mini";

    void Init() {}
    /// Takes the feed's record (none: only marks that one was offered) and stores it.
    void SetNotification(const std::optional<NotificationInfo>& notification_info);
    static void SetIntent(NotificationData& notifyData);
    /// Writes the record to SessionDataLocation, replacing the file; a failure is logged and returned.
    engine::Status SaveGamedata() const;
    std::optional<NotificationData> LoadGameData() const;
    void RegisterNotificationChannel(const std::string&) {}
    void SendEngageNotification() {}

    std::vector<NotificationData> AllNotifyData;
    NotificationData notificationData;
    /// Where the record is kept; never set by the app, so nothing is read or written until something sets it.
    std::string SessionDataLocation;
    std::vector<int> m_LastPendingNotificationNum;
    bool sendNotification = false;
};

}  // namespace StandaloneFeatures
