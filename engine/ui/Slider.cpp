/*
 * Keeps a number within a range, sets it from pointer positions or from code, and shows it by
 * moving anchors. UpdateDrag turns a press or drag into a fraction of the track,
 * SetNormalizedValue turns that into a value, and Set stores it, moves the fill and handle and
 * notifies. LateUpdate places the anchors again, because the range and direction are public fields
 * that can change without a call.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

float Slider::Clamp(float v) const {
    // The limits may be given in reverse, while std::clamp needs the lower one first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const {
    // Clamped on reading too, as the range may have changed since value_ was stored.
    return Clamp(value_);
}
void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    // Compares with the clamped old value: with 5 stored and maxValue lowered to 3, setting 4
    // gives 3 against 3 and raises nothing.
    const float old = value();
    value_ = Clamp(v);
    UpdateVisuals();
    if (notify && value_ != old) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Also holds for a reversed range: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) UpdateDrag(data);
}

void Slider::OnPointerUp(PointerEventData& data) {
    Selectable::OnPointerUp(data);
    onPointerUp.Invoke();
}

void Slider::OnDrag(PointerEventData& data) {
    if (isActiveAndEnabled() && IsInteractable()) UpdateDrag(data);
}

void Slider::UpdateDrag(const PointerEventData& data) {
    // The track is the parent of the fill (or of the handle), else the slider itself.
    Transform* track = transform();
    if (fillRect && fillRect->parent())
        track = fillRect->parent();
    else if (handleRect && handleRect->parent())
        track = handleRect->parent();
    const Rect r = track->rect();
    const Vector2 local = track->worldToLocal().Apply(data.canvasPosition);
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const float span = horizontal ? r.width : r.height;
    if (span <= 0) return;
    float n = horizontal ? (local.x - r.x) / span : (local.y - r.y) / span;
    // On a track from x = -100 with width 200, a press at 50 gives 0.75, or 0.25 from right to
    // left.
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    auto setAxis = [axis](Vector2 v, float value) {
        if (axis == 0)
            v.x = value;
        else
            v.y = value;
        return v;
    };
    if (Transform* fill = fillRect.get()) {
        Vector2 min = fill->anchorMin(), max = fill->anchorMax();
        // At 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed; the other axis keeps its
        // anchors.
        min = setAxis(min, reversed ? 1 - n : 0);
        max = setAxis(max, reversed ? 1 : n);
        fill->SetAnchors(min, max);
    }
    if (Transform* handle = handleRect.get()) {
        const float at = reversed ? 1 - n : n;
        handle->SetAnchors(setAxis(handle->anchorMin(), at), setAxis(handle->anchorMax(), at));
    }
}

}  // namespace engine
