/*
 * Turns a crash category and a message into one breadcrumb line and passes it to QZLogger, which
 * decides whether it goes further. ToString supplies the prefix, so Login with "ok" becomes
 * "Login_ok".
 */
#include "sdk/base/CrashlyticsUtils.h"

#include "sdk/base/QZLogger.h"

namespace QZ {

std::string ToString(Crashlytics_Action action) {
    switch (action) {
        case Crashlytics_Action::Login:
            return "Login";
        case Crashlytics_Action::DLC:
            return "DLC";
        case Crashlytics_Action::Stats:
            return "Stats";
        case Crashlytics_Action::EventListener:
            return "EventListener";
        case Crashlytics_Action::Permission:
            return "Permission";
        case Crashlytics_Action::LocalNotif:
            return "LocalNotif";
        case Crashlytics_Action::PushNotif:
            return "PushNotif";
        case Crashlytics_Action::Farlane:
            return "Farlane";
        case Crashlytics_Action::Friends:
            return "Friends";
        case Crashlytics_Action::Chest:
            return "Chest";
        case Crashlytics_Action::Equipment:
            return "Equipment";
        case Crashlytics_Action::UserEngagement:
            return "UserEngagement";
        case Crashlytics_Action::CrossPromo:
            return "CrossPromo";
    }
    // Reached only by a value that matches no case, such as one cast from an integer: 99 gives
    // "99", so the breadcrumb still carries a prefix. The switch has no default label, which lets
    // compilers warn about an enumerator left out.
    return std::to_string(static_cast<int>(action));
}

void CrashlyticsUtils::sendCrashLogs(Crashlytics_Action action, const std::string& message) {
    QZLogger::sendCrashLogs(ToString(action) + "_" + message);
}

}  // namespace QZ
