#pragma once
// The player's sound and vibration switches, kept for the whole run and stored through the settings store.

#include <memory>

#include "engine/core/Instance.h"

namespace Korvel {

struct GlobalSettingsData {
    bool MusicOn = true;
    bool SFXOn = true;
    bool VibrationOn = true;

    template <class V>
    void Visit(V& v) {
        v("MusicOn", MusicOn);
        v("SFXOn", SFXOn);
        v("VibrationOn", VibrationOn);
    }
    bool operator==(const GlobalSettingsData&) const = default;
};

class GlobalSettings {
public:
    static constexpr const char* kSettingsKey = "GlobalSettingsData";

    /// The one settings object, loaded on first use (a new record with every switch on is stored at once).
    static GlobalSettings& instance();
    /// Forgets the object in memory; the next use loads the record from disk again (an app restart).
    static void ResetInstance();

    /// Silences sound and vibration for the run while set, leaving the switches and their stored record as they
    /// are (a watched live match mutes itself this way).
    static inline bool runtimeMute = false;

    /// The record every reader shares: a toggle is seen at once by whoever holds it.
    std::shared_ptr<GlobalSettingsData> globalSettingsData;
    const std::shared_ptr<GlobalSettingsData>& globalSettingsDataObject() const { return globalSettingsData; }

    /// False when the file could not be written (logged by the store); the switches in memory still change.
    bool saveGlobalSettings();
    void ToggleMusic();
    void ToggleVibration();
    void ToggleSFX();

private:
    friend class engine::LazyInstance<GlobalSettings>;
    GlobalSettings();
};

}  // namespace Korvel
