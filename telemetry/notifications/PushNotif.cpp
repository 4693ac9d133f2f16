/*
 * Relays the push service's token and messages to listeners on the shared bus, with one lazily
 * made facade in between. Launch data can only be stored before that facade exists, so a caller
 * must set it before the first GetInstance; the first AddListener then raises it.
 */
#include "telemetry/notifications/PushNotif.h"

#include "sdk/session/UserManager.h"

namespace QZ {

PushNotif& PushNotif::GetInstance() {
    if (!notifier) notifier.reset(new PushNotif());
    return *notifier;
}

void PushNotif::setLaunchData(const PNBackgroundMsgCls& data) {
    if (!notifier) onAppLaunchData = data;
}

void PushNotif::RegisterFCMHandler() {
    // The facade lives for the process; the handlers reach it through its accessor, so that a facade made again
    // (tests) is the one called.
    auto& service = platform::vendors::PushServiceStandIn::Shared();
    service.SubscribeTokenReceived([](const void* sender, const platform::vendors::PushTokenEvent& token) {
        // Does not create a facade as GetInstance would: an event that comes after ResetForTests
        // is dropped.
        if (notifier) notifier->OnFCMTokenReceived(sender, token);
    });
    service.SubscribeMessageReceived([](const void* sender, const platform::vendors::PushMessageEvent& message) {
        if (notifier) notifier->OnFCMMessageReceived(sender, message);
    });
}

void PushNotif::OnFCMTokenReceived(const void* sender, const platform::vendors::PushTokenEvent& token) {
    // Listeners run before the session has the new token.
    QZObservable::Instance().ExecuteListener(PNTokenReceivedCls{sender, token}, QZObservableType::PushNotif);
    UserManager::setPNToken(token.Token);
}

void PushNotif::OnFCMMessageReceived(const void* sender, const platform::vendors::PushMessageEvent& message) {
    QZObservable::Instance().ExecuteListener(PNForegroundMsgCls{sender, message}, QZObservableType::PushNotif);
}

void PushNotif::AddListener(const QZListener& listener) {
    QZObservable::Instance().RegisterListener(listener, QZObservableType::PushNotif);
    if (!onAppLaunchData) return;
    // Copied and cleared before raising, so a listener that calls AddListener from its callback
    // does not raise the same data again.
    const PNBackgroundMsgCls kept = *onAppLaunchData;
    onAppLaunchData.reset();
    QZObservable::Instance().ExecuteListener(kept, QZObservableType::PushNotif);
}

void PushNotif::RemoveListener(const QZListener& listener) {
    QZObservable::Instance().UnregisterListener(listener, QZObservableType::PushNotif);
}

void PushNotif::ResetForTests() {
    notifier.reset();
    onAppLaunchData.reset();
}

}  // namespace QZ
