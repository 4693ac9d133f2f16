/*
 * Flips a stored flag on a click and shows it through the alpha of a graphic's tint, 1 or 0.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::SetIsOn(bool value) {
    if (value == isOn_) return;
    isOn_ = value;
    // Done before the event, so listeners find the flag and the graphic already up to date.
    UpdateGraphic();
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
    UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (graphic) graphic->SetTint({1, 1, 1, isOn_ ? 1.0f : 0.0f});
}

}  // namespace engine
