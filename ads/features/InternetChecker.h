#pragma once
// The connectivity poll: asks the device every 5 seconds whether a network is available and raises the new state
// when it changes.

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace StandaloneFeatures {

struct InternetCheck {
    /// Whether the device has a network connection. The desktop build asks this function; it answers true until
    /// it is pointed at the device's connectivity query.
    static inline std::function<bool()> networkAvailable = [] { return true; };
    static bool IsNetworkAvailable() { return networkAvailable ? networkAvailable() : false; }
};

class InternetChecker final : public engine::Behaviour {
public:
    bool InternetAvailable() const { return IsInternetAvailable; }

    bool IsInternetAvailable = false;
    bool IsChecking = false;
    /// Raised with the new state before IsInternetAvailable takes it.
    engine::Event<bool> OnInternetStateChange;

private:
    void Update() override;
    engine::Routine Check();
};

}  // namespace StandaloneFeatures
