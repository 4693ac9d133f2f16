#pragma once
// The connectivity poll: asks the device every 5 seconds whether a network is available and raises the new state
// when it changes.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace StandaloneFeatures {

struct InternetCheck {
    /// Whether the device has a network connection.
    static bool IsNetworkAvailable();
};

class InternetChecker final : public engine::Behaviour {
public:
    bool InternetAvailable() const { return IsInternetAvailable; }

    bool IsInternetAvailable = false;
    bool IsChecking = false;
    /// Raised with the new state before IsInternetAvailable takes it.
    engine::Event<bool> OnInternetStateChange;

private:
    /// Keeps the screen awake while the app runs.
    void Start() override;
    void Update() override;
    engine::Routine Check();
};

}  // namespace StandaloneFeatures
