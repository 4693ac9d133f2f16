#pragma once
// Base of the widgets a player operates: the interactable switch (also cleared by canvas groups above) and
// colour tints of the target graphic for normal, highlighted, pressed and disabled.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    /// Interactable here and not switched off by a canvas group above.
    bool IsInteractable() const;

    ColorBlock colors;
    /// The graphic tinted by state; when unset, the graphic on this object.
    Handle<Graphic> targetGraphic;

    SelectionState currentSelectionState() const;
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

protected:
    Selectable() = default;
    Selectable(const Selectable& other)
        : Behaviour(other),
          colors(other.colors),
          targetGraphic(other.targetGraphic),
          interactable_(other.interactable_) {}

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    /// Applies the tint of the current state to the target graphic.
    void UpdateTint();

private:
    bool interactable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace engine
