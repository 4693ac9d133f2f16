/*
 * Keeps the player's switches in one shared data object and stores them under one key. The first
 * use loads them or writes the defaults; each toggle then flips a member in place and saves the
 * whole set, so holders of the shared pointer see the change without being told.
 */
#include "app/ui/GlobalSettings.h"

#include "cardgame/kit/PlayerSettings.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

namespace {

// The stored form: a member missing from the file reads as off.
struct StoredSwitches : GlobalSettingsData {
    StoredSwitches() : GlobalSettingsData{false, false, false} {}
};

void CountSwitch(const char* kingdom, bool on) {
    QZ::Count({.counter = "button", .kingdom = kingdom, .classs = on ? "on" : "off"});
}

}  // namespace

GlobalSettings& GlobalSettings::instance() {
    return engine::LazyInstance<GlobalSettings>::Get();
}

void GlobalSettings::ResetInstance() {
    engine::LazyInstance<GlobalSettings>::Reset();
}

GlobalSettings::GlobalSettings() : globalSettingsData(std::make_shared<GlobalSettingsData>()) {
    // The stored values are copied into the existing object; the pointer itself stays the same.
    // When nothing could be loaded, GlobalSettingsData's own defaults stay and are saved at once,
    // not the all-off values of StoredSwitches.
    if (auto stored = ZUNDRA_KIT::PlayerSettings::Load<StoredSwitches>(kSettingsKey)) {
        *globalSettingsData = *stored;
    } else {
        saveGlobalSettings();
    }
}

bool GlobalSettings::saveGlobalSettings() {
    return ZUNDRA_KIT::PlayerSettings::Save(kSettingsKey, *globalSettingsData);
}

// This is the switch that both audio managers test before playing, effects included, and it is
// counted as "sound". The count follows the flip, so it reports the new state.
void GlobalSettings::ToggleMusic() {
    globalSettingsData->MusicOn = !globalSettingsData->MusicOn;
    CountSwitch("sound", globalSettingsData->MusicOn);
    saveGlobalSettings();
}

void GlobalSettings::ToggleVibration() {
    globalSettingsData->VibrationOn = !globalSettingsData->VibrationOn;
    CountSwitch("vibration", globalSettingsData->VibrationOn);
    saveGlobalSettings();
}

// Saved like the other two switches, but not counted.
void GlobalSettings::ToggleSFX() {
    globalSettingsData->SFXOn = !globalSettingsData->SFXOn;
    saveGlobalSettings();
}

}  // namespace Korvel
