#pragma once
// A two-state widget: a click flips isOn; its graphic (the check mark) shows while on.

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    /// Raises onValueChanged when the value changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    Handle<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    void OnPointerClick(PointerEventData& data) override;

protected:
    void LateUpdate() override;

private:
    void UpdateGraphic();
    bool isOn_ = false;
};

}  // namespace engine
