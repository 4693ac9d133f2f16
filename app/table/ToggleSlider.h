#pragma once
// An on/off switch drawn as two state objects, one shown at a time; a tap flips it and raises `updateEvent`.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace Korvel {

class ToggleSlider final : public engine::Behaviour {
public:
    /// A switch of 200 x 96 at `at` in `parent`: a green track with the knob on the right when on, a grey one
    /// with the knob on the left when off. Its button calls OnToggleClicked.
    static ToggleSlider* Build(const std::string& name, engine::Transform* parent, engine::Vector2 at);

    /// Flips the value, then raises `updateEvent`.
    void OnToggleClicked();
    /// Shows the state of `on` without raising anything.
    void SetValue(bool on);
    /// Makes `action` the one listener of `updateEvent`.
    void AddEventListener(std::function<void()> action);

    engine::Handle<engine::GameObject> m_OffState;
    engine::Handle<engine::GameObject> m_OnState;
    bool value = false;
    engine::Event<> updateEvent;
};

}  // namespace Korvel
