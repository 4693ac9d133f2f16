#pragma once
// Crash breadcrumbs by category: the category's name, "_" and the message, passed on through
// QZLogger::sendCrashLogs (nothing reaches the reporter before forwarding is on).

#include <stdexcept>
#include <string>

namespace QZ {

enum class Crashlytics_Action {
    Login = 1,
    DLC = 2,
    Stats = 3,
    EventListener = 4,
    Permission = 5,
    LocalNotif = 6,
    PushNotif = 7,
    Farlane = 8,
    Friends = 9,
    Chest = 10,
    Equipment = 11,
    UserEngagement = 12,
    CrossPromo = 13,
};

/// The category's name ("Login", ...); the decimal value for one outside the enumeration.
std::string ToString(Crashlytics_Action action);

class CrashlyticsUtils {
public:
    static void sendCrashLogs(Crashlytics_Action action, const std::string& message);
};

/// Carries only its message; made to be handed to QZLogger::sendCrashException as a non-fatal report, never thrown.
class CrashInfoException : public std::runtime_error {
public:
    explicit CrashInfoException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace QZ
