#pragma once
// The SDK's push facade: subscribes to the push-messaging service, raises its token and messages as PushNotif on
// the SDK bus and hands the token to the session, which sends it in every later login's device record. The push
// data of a notification that opened the app waits as launch data for the first listener. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/vendors/PushServiceStandIn.h"
#include "sdk/base/QZObservable.h"

namespace QZ {

/// The push registration token arrived.
struct PNTokenReceivedCls {
    const void* sender = nullptr;
    platform::vendors::PushTokenEvent token;
};

/// A push message arrived while the app runs.
struct PNForegroundMsgCls {
    const void* sender = nullptr;
    platform::vendors::PushMessageEvent args;
};

/// The push data of the notification that opened the app: a JSON object of texts.
struct PNBackgroundMsgCls {
    std::string data;
};

class PushNotif {
public:
    /// The shared facade, made on the first call.
    static PushNotif& GetInstance();
    static bool Exists() { return static_cast<bool>(notifier); }

    /// Keeps the data for the first listener, only while no facade exists yet.
    static void setLaunchData(const PNBackgroundMsgCls& data);
    static const std::optional<PNBackgroundMsgCls>& getLaunchData() { return onAppLaunchData; }

    /// Subscribes to the service's token and message events.
    void RegisterFCMHandler();
    void OnFCMTokenReceived(const void* sender, const platform::vendors::PushTokenEvent& token);
    void OnFCMMessageReceived(const void* sender, const platform::vendors::PushMessageEvent& message);

    /// Registers the callback for PushNotif; kept launch data is then raised once and dropped.
    void AddListener(const QZListener& listener);
    void RemoveListener(const QZListener& listener);

    /// Forgets the facade and its launch data (tests).
    static void ResetForTests();

private:
    PushNotif() = default;

    static inline std::unique_ptr<PushNotif> notifier;
    static inline std::optional<PNBackgroundMsgCls> onAppLaunchData;
};

}  // namespace QZ
