/*
 * Polls the device from Update through a routine, with IsChecking holding back a new check until
 * the last one ends.
 */
#include "ads/features/InternetChecker.h"

#include "engine/ui/Screen.h"
#include "platform/device/Device.h"

namespace StandaloneFeatures {

bool InternetCheck::IsNetworkAvailable() {
    return platform::Device::IsNetworkAvailable();
}

void InternetChecker::Start() {
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
}

void InternetChecker::Update() {
    if (IsChecking) return;
    IsChecking = true;
    StartRoutine(Check());
}

engine::Routine InternetChecker::Check() {
    co_await engine::WaitForSeconds(5);
    const bool available = InternetCheck::IsNetworkAvailable();
    // IsInternetAvailable starts false, so a first check without a network raises nothing.
    if (available != IsInternetAvailable) OnInternetStateChange.Raise(available);
    IsChecking = false;
    IsInternetAvailable = available;
}

}  // namespace StandaloneFeatures
