#pragma once
// A scroll view: the content moves inside the viewport (which clips it) when dragged along an enabled axis,
// clamped to its edges. Normalized position 0..1 per axis: horizontal 0 = left edge shown, vertical 1 = top.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Handle<Transform> content;
    /// Defaults to this object. It gets a RectMask2D when the scroll view wakes.
    Handle<Transform> viewport;
    bool horizontal = false;
    bool vertical = true;

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    bool isDragging() const { return dragging_; }

    /// Raised with the normalized position whenever the content moves.
    UIEvent<Vector2> onValueChanged;

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

protected:
    void Awake() override;
    void OnDisable() override { dragging_ = false; }

private:
    Transform* View() const;
    /// Content and viewport rectangles in viewport space.
    bool Bounds(Rect& view, Rect& contentBounds) const;
    float Normalized(int axis) const;
    void SetNormalized(int axis, float value);
    /// Moves the content by `delta` (viewport space).
    void MoveContent(Vector2 delta);

    bool dragging_ = false;
    Vector2 dragStartPointer_;
    Vector2 dragStartContent_;
};

}  // namespace engine
