#pragma once
// A value between minValue and maxValue set by pressing or dragging along it (or by code, as a progress bar).
// The fill rectangle's anchors follow the value, and so does the handle.

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Handle<Transform> fillRect;
    Handle<Transform> handleRect;

    float value() const;
    /// Clamped to the range (and rounded with wholeNumbers); raises onValueChanged when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    UIEvent<float> onValueChanged;
    /// Raised when the pointer that pressed the slider is released.
    UIEvent<> onPointerUp;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

protected:
    void LateUpdate() override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& data);

    float value_ = 0;
};

}  // namespace engine
