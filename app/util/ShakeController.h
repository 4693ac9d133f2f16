#pragma once
// Shakes the table with the full-screen ripple: a strength that fades by 0.05 a frame, a random push each frame
// while it lasts.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/core/Math.h"

namespace Korvel {

class ShakeController final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<ShakeController> instance;

    /// Starts a shake of strength `friction` centred at `pos`, a point of the canvas measured from its centre.
    void SetRippleEffect(engine::Vector3 pos, float friction);

    float MaxAmount = 50;
    float Friquency = 0;
    float Amount = 0;

private:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Korvel
