#pragma once
// The launch-intent check: reads the extras of the notification that opened (or brought back) the app once per
// intent, counts a tapped local notification in the LN cache and with the scheduler, raises the LocalNotif and
// PushNotif events and keeps their launch data; opens the configured redirect link when it is a safe one. Also
// starts the desktop notification helper, whose notifications that fell due while the app was away reach the
// start as a tap's extras. Main thread only.

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace QZ {

class QZNotificationUtils {
public:
    /// The intent's notification data: "lnData" (none without the extra), "statsMsg", "lnDataId", "isLN", and
    /// with push data "pnData" and "isPN".
    using IntentMap = std::map<std::string, std::optional<std::string>>;

    /// Null when paused or when the intent was read already; marks the intent read. Throws the settings' error
    /// when "QZ_PN" is missing, before marking.
    static std::optional<IntentMap> GetDataOnNotificationClicked(bool appPaused);
    /// Acts on a launch or a return to the foreground (appPaused false).
    static void CheckNotification(bool appPaused);
    /// A redirect is opened only when it is an https link or a store link.
    static bool IsSafeRedirect(const std::string& link);

    /// Delivers what fell due while the app was away; unless the intent carries a notification already, the
    /// latest of them opens the app as a tap would. Then the helper keeps delivering every `poll`.
    static void StartHelper(std::chrono::milliseconds poll = std::chrono::seconds(1));
};

}  // namespace QZ
