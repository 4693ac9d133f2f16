#pragma once
// A pressable widget: onClick runs on a full click (down and up on it, not dragged) while interactable.

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Text;

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    /// The button's label: the first text among its children.
    Text* label() const;

    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace engine
