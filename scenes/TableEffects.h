#pragma once
// Looks shared by the particles of the offline and the online table.

#include "engine/anim/ParticleEmitter.h"

namespace scenes {

/// The burst that loops around a seat while its turn runs.
inline void ShapeTurnBurst(engine::ParticleEmitter& burst) {
    burst.settings.loop = true;
    burst.settings.duration = 0.8f;
    burst.settings.burst = 18;
    burst.settings.speed = 320;
    burst.settings.area = {150, 60};
}

}  // namespace scenes
