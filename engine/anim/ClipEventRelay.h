#pragma once
// Sits on an animated object and relays its clip events "ForwardEvent" and "BackwardEvent" to the published
// `Target::instance`, which answers ForwardEvent() and BackwardEvent(). Nothing happens while none is published.

#include <string>

#include "engine/core/Behaviour.h"

namespace engine {

template <class Target>
class ClipEventRelay : public Behaviour {
public:
    void ForwardEvent() {
        if (auto* target = Target::instance.get()) target->ForwardEvent();
    }
    void BackwardEvent() {
        if (auto* target = Target::instance.get()) target->BackwardEvent();
    }

protected:
    void Awake() override {
        RegisterMethod("ForwardEvent", [this](const std::string&) { ForwardEvent(); });
        RegisterMethod("BackwardEvent", [this](const std::string&) { BackwardEvent(); });
    }
};

}  // namespace engine
