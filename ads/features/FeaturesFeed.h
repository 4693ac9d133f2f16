#pragma once
// The kit's JSON features feed: one object with a cross-promotion, an app-update and a notification record.
// Missing keys keep each record's defaults.

#include <optional>
#include <string>
#include <string_view>

#include "ads/features/CrossPromotionManager.h"

namespace StandaloneFeatures {

struct AppUpdateInfo {
    std::string title, message;
    float version = 0;
    bool cancelable = false, showImmidiate = false;
    std::string imageURL, appStoreURL;
    int appearCountPerUser = 0;
};

enum class IntentIDEnums { MINI = 0, NORM = 1, UNFIN = 2 };

struct NotificationInfo {
    std::string title, message, largeIcon, smallIcon;
    double fireTime = 0;
    std::string channelName;
    IntentIDEnums intentId = IntentIDEnums::MINI;
};

struct JsonData {
    CrossPromoInfo cross_promo_info;
    AppUpdateInfo app_update_info;
    NotificationInfo notification_info;

    /// The feed of a response text; none when it is not a JSON object.
    static std::optional<JsonData> Parse(std::string_view text);
};

}  // namespace StandaloneFeatures
