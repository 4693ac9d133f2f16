/*
 * Passes a pointer click on to onClick only while the button is active and interactable, and finds
 * the label by searching the children in order.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace engine {

Text* Button::label() const {
    for (Transform* child : transform()->children())
        if (Text* t = child->gameObject()->GetComponentInChildren<Text>(true)) return t;
    return nullptr;
}

void Button::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
