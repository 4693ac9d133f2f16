#pragma once
// Keeps the screen awake from the moment it starts.

#include "engine/core/Behaviour.h"

namespace Korvel {

class ScreenSleepControl final : public engine::Behaviour {
private:
    void Start() override;
};

/// A marker component of grid layouts; it has no behaviour.
class GridConfigurator final : public engine::Behaviour {};

}  // namespace Korvel
