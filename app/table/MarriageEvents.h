#pragma once
// Sits on the pair panel's animated object and relays its clip ends to the panel.

#include "engine/core/Behaviour.h"

namespace Korvel {

class MarriageEvents final : public engine::Behaviour {
public:
    void ForwardEvent();
    void BackwardEvent();

private:
    void Awake() override;
};

}  // namespace Korvel
