#pragma once
// The bridge to the device's notification helper, which posts the notifications at their time, and the action
// buttons and channel importance the facade hands it.

#include <optional>
#include <string>
#include <vector>

#include "platform/device/NotificationAction.h"

namespace engine {
class Component;
}

namespace platform {
class AndroidBackgroundThread;
}

namespace QZ {

class QZLocalNotification {
public:
    static constexpr const char* fullClassName = "com.quasel.notificationandroidhandler.AndroidBackgroundThread";
    static constexpr const char* actionClassName = "com.quasel.notificationandroidhandler.NotificationAction";

    /// Channel importance.
    enum class Importance { None = 0, Min = 1, Low = 2, Default = 3, High = 4, Max = 5 };

    /// One action button of a notification.
    struct QZAction {
        QZAction() = default;
        /// With a handler, the action goes to the handler's object, method "OnMessageReceive".
        QZAction(std::string identifier, std::string title, const engine::Component* handler = nullptr);

        std::string Identifier;
        std::string Title;
        std::optional<std::string> Icon;
        bool Foreground = true;
        std::string HandlerObject;
        std::string HandlerMethod;
    };

    /// The helper in use: the device's own unless one was set.
    static platform::AndroidBackgroundThread& Helper();
    /// Points the bridge at another helper (a test's); null returns to the device's own.
    static void SetHelper(platform::AndroidBackgroundThread* helper) { helper_ = helper; }

    /// The app's package identifier.
    static std::string bundleIdentifier();
    /// The helper's action objects, one per action in order, each filled through its setters.
    static std::vector<platform::NotificationAction> PopulateActions(const std::vector<QZAction>& actions);

private:
    static inline platform::AndroidBackgroundThread* helper_ = nullptr;
};

}  // namespace QZ
