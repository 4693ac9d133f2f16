#pragma once
// Sits on the seventh-card panel's animated object and passes its clip ends ("ForwardEvent", "BackwardEvent")
// to SeventhCardPanel::instance. SeventhCardPanel::Build adds it.

#include "engine/core/Behaviour.h"

namespace Korvel {

class SeventhCardInfoEvents final : public engine::Behaviour {
public:
    void ForwardEvent();
    void BackwardEvent();

private:
    void Awake() override;
};

}  // namespace Korvel
