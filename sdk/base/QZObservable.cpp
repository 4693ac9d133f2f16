/*
 * Delivers events to listeners grouped by event type, in the order they were registered.
 * Registering, removing and dispatching all find their list through ObservableKey, so they agree
 * on the group. Dispatch runs the callbacks directly on the calling thread, and the methods take
 * no lock of their own.
 */
#include "sdk/base/QZObservable.h"

#include <exception>

#include "sdk/base/QZLogger.h"

namespace QZ {

std::string ObservableKey(QZObservableType type) {
    switch (type) {
        case QZObservableType::Login:
            return "Login";
        case QZObservableType::NetworkChange:
            return "NetworkChange";
        case QZObservableType::PushNotif:
            return "PushNotif";
        case QZObservableType::LocalNotif:
            return "LocalNotif";
        case QZObservableType::Downloader:
            return "Downloader";
        case QZObservableType::ForceUpdate:
            return "ForceUpdate";
        case QZObservableType::Permission:
            return "Permission";
        case QZObservableType::Friends:
            return "Friends";
        case QZObservableType::Farlane:
            return "Farlane";
        case QZObservableType::DeepLink:
            return "DeepLink";
    }
    // A value outside the enumeration gets its number as key, so it still has a list of its own.
    return std::to_string(static_cast<int>(type));
}

QZObservable& QZObservable::Instance() {
    static QZObservable bus;
    return bus;
}

void QZObservable::RegisterListener(const QZListener& listener, QZObservableType type) {
    // A list just created is empty, so the duplicate check is needed only when it already existed.
    // Registering an equal listener twice for one type keeps one entry, while the same listener
    // may be registered for several types.
    auto [entry, created] = dict_.try_emplace(ObservableKey(type));
    if (!created && IsListenerPresent(listener, type)) return;
    entry->second.push_back(listener);
}

void QZObservable::UnregisterListener(const QZListener& listener, QZObservableType type) {
    auto found = dict_.find(ObservableKey(type));
    if (found == dict_.end()) return;
    auto& list = found->second;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == listener) {
            // Erasing invalidates the iterator, so the loop must end here; registration admits no
            // duplicates, so one removal is enough.
            list.erase(it);
            return;
        }
    }
}

bool QZObservable::IsListenerPresent(const QZListener& listener, QZObservableType type) const {
    auto found = dict_.find(ObservableKey(type));
    if (found == dict_.end()) return false;
    for (const auto& candidate : found->second)
        if (candidate == listener) return true;
    return false;
}

void QZObservable::ExecuteListener(const std::any& data, QZObservableType type) {
    auto found = dict_.find(ObservableKey(type));
    if (found == dict_.end()) return;
    auto& list = found->second;
    // The length is read again before each call: listeners added during the dispatch run in it.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A copy, so that a listener that unregisters itself does not destroy the callback it runs in.
        auto call = list[i].call;
        // Each call is guarded separately, so a listener that throws is logged and the remaining
        // ones still run.
        try {
            if (call) call(data);
        } catch (const std::exception& e) {
            QZLogger::fatal("Observable", e.what());
        } catch (...) {
            QZLogger::fatal("Observable", "listener failed");
        }
    }
}

}  // namespace QZ
