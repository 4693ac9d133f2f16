/*
 * Supplies what a notification needs from the app: the helper that posts it, the package name and
 * its action buttons in the helper's form. An action is built as a QZAction and PopulateActions
 * copies it field by field.
 */
#include "telemetry/notifications/QZLocalNotification.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "platform/device/AndroidBackgroundThread.h"
#include "platform/device/Device.h"

namespace QZ {

QZLocalNotification::QZAction::QZAction(std::string identifier, std::string title, const engine::Component* handler)
    : Identifier(std::move(identifier)), Title(std::move(title)) {
    if (!handler) return;
    // The handler is kept as its object's name, not as a pointer. A component without an object
    // leaves HandlerObject empty, though HandlerMethod is still set.
    if (const engine::GameObject* object = handler->gameObject()) HandlerObject = object->name();
    HandlerMethod = "OnMessageReceive";
}

platform::AndroidBackgroundThread& QZLocalNotification::Helper() {
    // The bridge does not own a helper that was set, so it must outlive its use here.
    return helper_ ? *helper_ : platform::AndroidBackgroundThread::Instance();
}

std::string QZLocalNotification::bundleIdentifier() {
    return platform::Device::PackageName();
}

std::vector<platform::NotificationAction> QZLocalNotification::PopulateActions(const std::vector<QZAction>& actions) {
    std::vector<platform::NotificationAction> list;
    for (const QZAction& action : actions) {
        platform::NotificationAction made;
        made.setIdentifier(action.Identifier);
        made.setTitle(action.Title);
        made.setIcon(action.Icon.value_or(""));
        made.setForeground(action.Foreground);
        made.setHandlerObject(action.HandlerObject);
        made.setHandlerMethod(action.HandlerMethod);
        list.push_back(std::move(made));
    }
    return list;
}

}  // namespace QZ
