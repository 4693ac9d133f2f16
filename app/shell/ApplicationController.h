#pragma once
// Start-up bookkeeping of the boot scene: the start and foreground times, the identity cache, the player id
// handed to telemetry and the app-open event. A failing step is logged and the rest skipped.

#include <cstdint>

#include "engine/core/Behaviour.h"

namespace Korvel {

class ApplicationController final : public engine::Behaviour {
public:
    /// Whole seconds since the app woke.
    std::int64_t TimeSinceAppLoad() const;
    /// Whole seconds since the app came to the foreground.
    std::int64_t TimeSinceResume() const;

    std::int64_t forgroundTime_ = 0;
    std::int64_t appStartTime_ = 0;

private:
    void Awake() override;
};

}  // namespace Korvel
