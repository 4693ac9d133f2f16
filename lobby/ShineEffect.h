#pragma once
// A band of light that sweeps across a mode button now and then while the button's card takes input (the card
// in the middle of the carousel). Switching the component off stops it and hides the band.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace LOBBY {

class ShineEffect final : public engine::Behaviour {
public:
    /// The band, inside a mask over the button; it travels from -travel to +travel along x.
    engine::Handle<engine::Transform> band;
    float travel = 300;
    float sweepSeconds = 0.6f;
    /// Seconds from the start of one sweep to the next.
    float period = 4;

    /// One sweep now.
    void Sweep();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace LOBBY
