#pragma once
// The two celebration bursts of the score boards, the pair, a won single hand and the achievement toasts.

#include "engine/anim/ParticleEmitter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"

namespace Korvel {

class CommonConfettiController : public engine::Behaviour {
public:
    /// The first controller that woke, while it lives.
    static inline engine::SceneInstance<CommonConfettiController> instance;

    engine::Handle<engine::ParticleEmitter> ConfettiExplosionSphere;
    engine::Handle<engine::ParticleEmitter> ConfettiExplosionCone;

    void PlayShericalExplotion();
    void PlayConeExplotion();

private:
    void Awake() override { instance.Claim(this); }
    void OnDestroy() override { instance.Release(this); }
};

}  // namespace Korvel
