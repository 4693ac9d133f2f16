#pragma once
// The SDK's publish-and-subscribe bus: listeners register per event type and are called in registration order,
// synchronously, on the thread that raises the event. A failing listener is logged and skipped.

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace QZ {

enum class QZObservableType {
    Login = 1,
    NetworkChange = 2,
    PushNotif = 3,
    LocalNotif = 4,
    Downloader = 5,
    ForceUpdate = 6,
    Permission = 7,
    Friends = 8,
    Farlane = 9,
    DeepLink = 10,
};

/// The member name of a type ("Login", "DeepLink"); the decimal value outside the enumeration.
std::string ObservableKey(QZObservableType type);

/// A callback on a target: two listeners are equal when both the target and the callback's name match.
struct QZListener {
    const void* target = nullptr;
    std::string name;
    std::function<void(const std::any&)> call;

    bool operator==(const QZListener& other) const { return target == other.target && name == other.name; }
};

class QZObservable {
public:
    static QZObservable& Instance();

    void RegisterListener(const QZListener& listener, QZObservableType type);
    void UnregisterListener(const QZListener& listener, QZObservableType type);
    bool IsListenerPresent(const QZListener& listener, QZObservableType type) const;
    void ExecuteListener(const std::any& data, QZObservableType type);

    /// Forgets every listener (tests).
    void ResetForTests() { dict_.clear(); }

private:
    std::map<std::string, std::vector<QZListener>> dict_;
};

}  // namespace QZ
