/*
 * Turns the extras of the intent that opened the app into LocalNotif and PushNotif events, at most
 * once per intent. GetDataOnNotificationClicked reads the extras, opens the redirect and marks the
 * intent; CheckNotification raises the events from the resulting map and keeps the launch data.
 * StartHelper can fill the intent with a notification that fell due earlier, so it has to run
 * before the check that should see it.
 */
#include "telemetry/notifications/QZNotificationUtils.h"

#include <algorithm>

#include "platform/device/AndroidBackgroundThread.h"
#include "platform/device/Device.h"
#include "platform/device/LaunchIntent.h"
#include "platform/json/Json.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/QZObservable.h"
#include "sdk/base/Utility.h"
#include "telemetry/notifications/LocalNotif.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "telemetry/notifications/PushNotif.h"
#include "telemetry/notifications/QZLocalNotification.h"

namespace QZ {

namespace {

constexpr const char* kModule = "Notification";

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
           });
}

}  // namespace

bool QZNotificationUtils::IsSafeRedirect(const std::string& link) {
    // Refuses spaces, control characters and DEL anywhere in the link. Reading bytes as unsigned
    // keeps those above 0x7f from counting as negative and being refused.
    const bool clean = std::none_of(link.begin(), link.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    return clean && (StartsWith(link, "https://") || StartsWith(link, "market://"));
}

std::optional<QZNotificationUtils::IntentMap> QZNotificationUtils::GetDataOnNotificationClicked(bool appPaused) {
    if (appPaused) return std::nullopt;
    platform::LaunchIntent& intent = platform::LaunchIntent::Current();
    if (intent.GetStringExtra("isProcessed") == "true") {
        QZLogger::info(kModule, "Intent already processed. Not doing anything");
        return std::nullopt;
    }
    IntentMap result;
    result["lnData"] = intent.GetStringExtra("notificationData");
    result["statsMsg"] = intent.GetStringExtra("statsMsg");
    result["lnDataId"] = std::to_string(intent.GetIntExtra("notifId", -1));
    // Set for every unread intent, even one without a local notification, so CheckNotification
    // goes by "lnData" instead.
    result["isLN"] = "true";

    ConfigFile& config = ConfigFile::getInstance();
    const std::string redirectKey = config.Value("QZ_PN", "RedirectKey", "");
    if (!redirectKey.empty()) {
        if (const auto link = intent.GetStringExtra(redirectKey)) {
            if (IsSafeRedirect(*link))
                platform::Device::OpenUrl(*link);
            else
                QZLogger::warn(kModule, "Redirect ignored: only https and store links are opened");
        }
    }

    const std::string dataKeys = config.Value("QZ_PN", "DataKeys", "");
    platform::json::Tree push = platform::json::Tree::object();
    bool found = false;
    // "key" is looked up in addition to the configured names: "a,b" becomes "a,b,key". The empty
    // case is handled apart so that the list does not begin with a comma.
    for (const std::string& name : Utility::Split(dataKeys.empty() ? "key" : dataKeys + ",key", ',')) {
        if (const auto value = intent.GetStringExtra(name)) {
            push[name] = *value;
            found = true;
        }
    }
    if (found) {
        result["pnData"] = platform::json::WriteCompact(push);
        result["isPN"] = "true";
    }
    // Marked last: if reading the settings throws, the intent stays unread and a later check can
    // try it again.
    intent.PutExtra("isProcessed", "true");
    return result;
}

void QZNotificationUtils::CheckNotification(bool appPaused) {
    const auto map = GetDataOnNotificationClicked(appPaused);
    if (!map) return;
    const auto entry = [&](const char* key) -> std::optional<std::string> {
        const auto it = map->find(key);
        // An absent key and a key stored without a value both come back as nullopt.
        return it == map->end() ? std::nullopt : it->second;
    };
    if (const auto lnData = entry("lnData"); lnData && !lnData->empty()) {
        try {
            // The count comes first. An exception here or in a listener skips the remaining local
            // steps, but the push part below still runs.
            LocalNotif::updateTriggerCountForLnId(entry("lnDataId").value_or("-1"));
            const LNBackgroundMsgCls message{*lnData};
            QZObservable::Instance().ExecuteListener(message, QZObservableType::LocalNotif);
            LocalNotif::setLaunchData(message);
            if (auto* scheduler = LocalNotificationController::Instance()) scheduler->TriggerNotification();
        } catch (const std::exception& e) {
            QZLogger::error(kModule, std::string("error while deserialization: ") + e.what());
        }
    }
    if (entry("isPN") == "true") {
        const PNBackgroundMsgCls message{entry("pnData").value_or("{}")};
        QZObservable::Instance().ExecuteListener(message, QZObservableType::PushNotif);
        // Listeners already registered have heard the message by now; it is kept only if no facade
        // exists yet, for the first one to be added.
        PushNotif::setLaunchData(message);
    }
}

void QZNotificationUtils::StartHelper(std::chrono::milliseconds poll) {
    platform::AndroidBackgroundThread& helper = QZLocalNotification::Helper();
    helper.SetAppState(false);  // what fell due while the app was away is shown, not sent to it
    std::vector<platform::LocalNotification> due = helper.DeliverDue();
    helper.SetAppState(true);
    if (!due.empty() && !platform::LaunchIntent::Current().HasExtra("notificationData")) {
        // Picks the greatest due time, not the last entry: of 1000, 5000 and 3000 the one due at
        // 5000 is opened.
        const auto latest = std::max_element(due.begin(), due.end(),
                                             [](const auto& a, const auto& b) { return a.dueTimeMs < b.dueTimeMs; });
        helper.Open(latest->id, false);
    }
    // Polling begins only after the app counts as present again.
    helper.Start(poll);
}

}  // namespace QZ
