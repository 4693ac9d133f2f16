#pragma once
// The two celebration bursts of the score boards, the pair, a won single hand and the achievement toasts.

#include "engine/anim/ParticleEmitter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace Korvel {

class CommonConfettiController : public engine::Behaviour {
public:
    /// The controller that woke last.
    static inline engine::Handle<CommonConfettiController> instance;

    engine::Handle<engine::ParticleEmitter> ConfettiExplosionSphere;
    engine::Handle<engine::ParticleEmitter> ConfettiExplosionCone;

    void PlayShericalExplotion();
    void PlayConeExplotion();

private:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance.Reset();
    }
};

}  // namespace Korvel
