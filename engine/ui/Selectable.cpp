/*
 * Keeps pressed and hovered flags from pointer events and turns them, with the interactable switch
 * and the canvas groups, into a state whose colour tints a graphic. The state is worked out anew
 * in UpdateTint rather than stored. LateUpdate calls it as well, so a change in a canvas group or
 * in the colours shows without a pointer event.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
    interactable_ = value;
    if (!value) pressed_ = false;
    UpdateTint();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::AllowsInteraction(gameObject());
}

SelectionState Selectable::currentSelectionState() const {
    // The order of the tests is the priority: a disabled widget shows as disabled even with the
    // pointer on it, and a press hides the highlight.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
    UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    UpdateTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    UpdateTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    UpdateTint();
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    pressed_ = false;
    hovered_ = false;
    // UpdateTint skips a widget that is not active and enabled, so the reset to white goes
    // straight to the graphic.
    if (targetGraphic) targetGraphic->SetTint(Color::white());
}

void Selectable::LateUpdate() {
    UpdateTint();
}

void Selectable::UpdateTint() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();  // the graphic may come after the widget
    Graphic* g = targetGraphic.get();
    if (!g || !isActiveAndEnabled()) return;
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    const float m = colors.colorMultiplier;
    g->SetTint({c.r * m, c.g * m, c.b * m, c.a * m});
}

}  // namespace engine
