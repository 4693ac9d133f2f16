/*
 * Builds a switch from two complete pictures, one for on and one for off, laid over each other
 * under a single clear tap area. A tap goes through OnToggleClicked, which changes the value and
 * then notifies the listener. SetValue is the silent way in: it keeps the stored value and the
 * visible picture in step, and suits setting the switch from code.
 */
#include "app/table/ToggleSlider.h"

#include "app/ui/ButtonSound.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Korvel {

namespace {

using engine::Color;
using engine::GameObject;

constexpr engine::Vector2 kSize{200, 96};

// One look of the switch: the track, the knob at its end and the state word on the other side.
GameObject* MakeState(const std::string& name, engine::Transform* parent, bool on) {
    using namespace UiBuild;
    GameObject* state = Stretch(name, parent);
    // The pictures let touches through, so the clear image on the root gets them.
    Paint(state, on ? kGreen : Color{0.32f, 0.34f, 0.40f, 1}, "ui/pill")->raycastTarget = false;
    // Half of 200 - 96 gives 52. The 82 wide knob then spans 11 to 93 when on, 7 short of the
    // track's end at 100, and the word's box ends at 10, just beside it.
    const float knobX = (kSize.x - kSize.y) / 2;
    GameObject* knob = Box("Knob", state->transform(), {kSize.y - 14, kSize.y - 14}, {on ? knobX : -knobX, 0});
    Paint(knob, Color::white(), "ui/circle")->raycastTarget = false;
    Label(Box("Word", state->transform(), {100, 60}, {on ? -40.0f : 40.0f, 0}), on ? "ON" : "OFF", 30, Color::white(),
          engine::FontStyle::Bold);
    return state;
}

}  // namespace

ToggleSlider* ToggleSlider::Build(const std::string& name, engine::Transform* parent, engine::Vector2 at) {
    GameObject* root = UiBuild::Box(name, parent, kSize, at);
    // A clear image over the whole switch takes the taps.
    UiBuild::Paint(root, Color::clear());
    auto* button = root->AddComponent<engine::Button>();
    root->AddComponent<ButtonSound>();
    auto* slider = root->AddComponent<ToggleSlider>();
    slider->m_OffState = MakeState("Off", root->transform(), false);
    slider->m_OnState = MakeState("On", root->transform(), true);
    // A handle rather than a raw pointer, so a click after the slider is gone does nothing.
    engine::Handle<ToggleSlider> self = slider;
    button->onClick.AddListener([self] {
        if (self) self->OnToggleClicked();
    });
    // Both pictures are active when built; this hides the on picture.
    slider->SetValue(false);
    return slider;
}

void ToggleSlider::OnToggleClicked() {
    // The value changes before the event, so a listener reads the new one.
    SetValue(!value);
    updateEvent.Raise();
}

void ToggleSlider::SetValue(bool on) {
    value = on;
    if (m_OnState) m_OnState->SetActive(on);
    if (m_OffState) m_OffState->SetActive(!on);
}

void ToggleSlider::AddEventListener(std::function<void()> action) {
    updateEvent.Clear();
    updateEvent.Add(std::move(action));
}

}  // namespace Korvel
