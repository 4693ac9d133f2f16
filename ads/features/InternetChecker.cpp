#include "ads/features/InternetChecker.h"

namespace StandaloneFeatures {

void InternetChecker::Update() {
    if (IsChecking) return;
    IsChecking = true;
    StartRoutine(Check());
}

engine::Routine InternetChecker::Check() {
    co_await engine::WaitForSeconds(5);
    const bool available = InternetCheck::IsNetworkAvailable();
    if (available != IsInternetAvailable) OnInternetStateChange.Raise(available);
    IsChecking = false;
    IsInternetAvailable = available;
}

}  // namespace StandaloneFeatures
