/*
 * Turns a feed notification into the kit's own record and keeps it in a file. SetNotification
 * fills notificationData, has SetIntent derive the intent text and then saves through Encode.
 * LoadGameData goes the other way through KitRecordReader and returns the record without changing
 * notificationData.
 */
#include "ads/features/LocalNotificationManager.h"

#include "ads/features/KitRecordFile.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"

namespace StandaloneFeatures {

// The field order is the file layout: a change here needs the same change in Read, or stored files
// are misread or refused.
std::vector<std::uint8_t> NotificationData::Encode() const {
    KitRecordWriter writer(KitRecordTag::Notification);
    writer.Text(Title);
    writer.Text(Text);
    writer.Text(LargeIcon);
    writer.Text(SmallIcon);
    writer.Double(FireTime);
    writer.Text(ChannelName);
    writer.Int(static_cast<std::int32_t>(IntentIdEnums));
    writer.Text(IntentId);
    return writer.data();
}

std::optional<NotificationData> NotificationData::Read(KitRecordReader& reader) {
    NotificationData d;
    std::int32_t intent = 0;
    // The && chain reads strictly left to right, which the layout needs, and stops at the first
    // failed field.
    const bool read = reader.Text(d.Title) && reader.Text(d.Text) && reader.Text(d.LargeIcon) &&
                      reader.Text(d.SmallIcon) && reader.Double(d.FireTime) && reader.Text(d.ChannelName) &&
                      reader.Int(intent) && reader.Text(d.IntentId);
    if (!read || !reader.Finished()) return std::nullopt;
    d.IntentIdEnums = static_cast<IntentIDEnums>(intent);
    return d;
}

void LocalNotificationManager::SetNotification(const std::optional<NotificationInfo>& info) {
    sendNotification = true;
    if (!info) return;
    notificationData.Title = info->title;
    notificationData.Text = info->message;
    notificationData.LargeIcon = info->largeIcon.empty() ? APP_LARGE_ICON_ID : info->largeIcon;
    notificationData.SmallIcon = info->smallIcon.empty() ? APP_SMALL_ICON_ID : info->smallIcon;
    notificationData.FireTime = info->fireTime;
    notificationData.ChannelName = info->channelName;
    notificationData.IntentIdEnums = info->intentId;
    // Needs IntentIdEnums from the line above and must come before the save, which stores IntentId
    // as well.
    SetIntent(notificationData);
    (void)SaveGamedata();
}

void LocalNotificationManager::SetIntent(NotificationData& notifyData) {
    switch (notifyData.IntentIdEnums) {
        case IntentIDEnums::MINI:
            notifyData.IntentId = IntentIDs::KVMINI;
            break;
        case IntentIDEnums::UNFIN:
            notifyData.IntentId = IntentIDs::UNFINISHED_MATCH;
            break;
        // NORM lands here, as does a value outside the enum, so IntentId always gets a text.
        default:
            notifyData.IntentId = IntentIDs::NORMAL;
            break;
    }
}

engine::Status LocalNotificationManager::SaveGamedata() const {
    // An empty path fails before the disk is touched. SetNotification ignores the returned status,
    // so the record then stays in memory only.
    engine::Status status = SessionDataLocation.empty()
                                ? engine::Status::Fail("no record file is set")
                                : engine::FileIO::WriteAllBytes(SessionDataLocation, notificationData.Encode());
    if (!status) engine::Debug::LogError("Kit notification record: " + status.Message());
    return status;
}

std::optional<NotificationData> LocalNotificationManager::LoadGameData() const {
    if (SessionDataLocation.empty()) return std::nullopt;
    auto reader = KitRecordReader::Open(SessionDataLocation, KitRecordTag::Notification);
    return reader ? NotificationData::Read(*reader) : std::nullopt;
}

}  // namespace StandaloneFeatures
