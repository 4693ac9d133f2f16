#pragma once
// The one way to vibrate the phone: honours the vibration switch, clamps every request to 50..600 ms and drops
// requests while a vibration still runs (counted on scaled frame time).

#include <memory>

#include "app/ui/GlobalSettings.h"
#include "app/util/IntervalMonitor.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"

namespace Korvel {

class VibrationSystem final : public engine::Behaviour {
public:
    enum class DurationType { MINIMAL = 50, MEDIUM_SHORT = 100, MEDIUM = 200, MEDIUM_HIGH = 400, MAX = 600 };
    static constexpr int kMinMilliseconds = 50;
    static constexpr int kMaxMilliseconds = 600;

    static inline engine::SceneInstance<VibrationSystem> instance;

    void Vibrate(DurationType durationType);
    void Vibrate(int milliseconds);
    bool IsOn() const;

    std::shared_ptr<GlobalSettingsData> globalSettings;
    IntervalMonitor vibrationMonitor;
    bool isBusy = false;

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    const GlobalSettingsData& Settings() const;
};

}  // namespace Korvel
