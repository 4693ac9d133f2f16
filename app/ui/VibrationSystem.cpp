/*
 * Passes vibration requests to the device one at a time, if the player's switch and the run's mute
 * allow it. Vibrate marks the system busy and sets an interval, and Update clears the mark once
 * that has passed. Requests made in between are dropped, not queued.
 */
#include "app/ui/VibrationSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "platform/device/Device.h"

namespace Korvel {

void VibrationSystem::Awake() {
    // A second copy destroys itself, and the first survives scene changes.
    if (!instance.TryClaim(this)) {
        Destroy(gameObject());
        return;
    }
    DontDestroyOnLoad(gameObject());
}

void VibrationSystem::Start() {
    globalSettings = GlobalSettings::instance().globalSettingsData;
}

void VibrationSystem::OnDestroy() {
    instance.Release(this);
}

const GlobalSettingsData& VibrationSystem::Settings() const {
    // Reads the shared record directly when Start has not yet stored it.
    return globalSettings ? *globalSettings : *GlobalSettings::instance().globalSettingsData;
}

bool VibrationSystem::IsOn() const {
    return Settings().VibrationOn && !GlobalSettings::runtimeMute;
}

void VibrationSystem::Vibrate(DurationType durationType) {
    // The enum values are milliseconds, so the cast selects the int overload.
    if (IsOn()) Vibrate(static_cast<int>(durationType));
}

void VibrationSystem::Vibrate(int milliseconds) {
    if (isBusy || !IsOn()) return;
    // A request for 20 becomes 50 and one for 900 becomes 600, which is 0.6 s for the monitor.
    milliseconds = std::clamp(milliseconds, kMinMilliseconds, kMaxMilliseconds);
    vibrationMonitor.timePassed = 0;
    isBusy = true;
    vibrationMonitor.SetInterval(static_cast<float>(milliseconds) / 1000.0f);
    platform::Device::Vibrate(milliseconds);
}

void VibrationSystem::Update() {
    if (!isBusy) return;
    vibrationMonitor.timePassed += engine::Time::deltaTime();
    if (vibrationMonitor.timePassed > vibrationMonitor.GetInterval()) {
        vibrationMonitor.timePassed = 0;
        isBusy = false;
    }
}

}  // namespace Korvel
