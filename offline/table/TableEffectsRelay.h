#pragma once
// Connects the table effects to the table's widgets: the turn announcements of the effects reach the seat avatars,
// and opening the settings panel stops the turn burst and the trick trail.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace Korvel {

class TableEffectsRelay final : public engine::Behaviour {
private:
    void Start() override;
    void OnDestroy() override;

    engine::Subscription turn_, settings_;
};

}  // namespace Korvel
