/*
 * Scrolls a content object inside a view, by dragging or by a normalized position from 0 to 1.
 * Bounds expresses both rectangles in the view's own space, and the position and drag arithmetic
 * is done there. MoveContent converts the resulting shift to the content's parent, applies it and
 * raises onValueChanged. A drag records its starting point in OnBeginDrag, and OnDrag measures
 * from that until OnEndDrag.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectMask2D.h"

namespace engine {

void ScrollRect::Awake() {
    Transform* view = View();
    if (view && !view->gameObject()->GetComponent<RectMask2D>()) view->gameObject()->AddComponent<RectMask2D>();
}

Transform* ScrollRect::View() const {
    return viewport ? viewport.get() : transform();
}

bool ScrollRect::Bounds(Rect& view, Rect& contentBounds) const {
    Transform* v = View();
    Transform* c = content.get();
    if (!v || !c) return false;
    view = v->rect();
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    const Affine2D toView = v->worldToLocal();
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    // Takes the box around all four corners, so rotated or scaled content is still covered in view
    // space.
    for (const Vector3& w : corners) {
        const Vector2 p = toView.Apply(w.xy());
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    contentBounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

float ScrollRect::Normalized(int axis) const {
    Rect view, bounds;
    if (!Bounds(view, bounds)) return 0;
    const float viewMin = axis == 0 ? view.x : view.y;
    const float contentMin = axis == 0 ? bounds.x : bounds.y;
    const float hidden = (axis == 0 ? bounds.width - view.width : bounds.height - view.height);
    // Content that fits has no scroll range to divide by, so the answer is just 1 if it starts
    // before the view's lower edge on this axis and 0 if not.
    if (hidden <= 0.001f) return viewMin > contentMin + 0.001f ? 1.0f : 0.0f;
    // With the view at 0 to 100 and the content at -50 to 150, hidden is 100 and the result is
    // 0.5.
    return (viewMin - contentMin) / hidden;
}

void ScrollRect::SetNormalized(int axis, float value) {
    Rect view, bounds;
    if (!Bounds(view, bounds)) return;
    const float hidden = (axis == 0 ? bounds.width - view.width : bounds.height - view.height);
    const float viewMin = axis == 0 ? view.x : view.y;
    const float contentMin = axis == 0 ? bounds.x : bounds.y;
    // The reverse of Normalized: value 0.25 with 100 hidden puts the content's start 25 before the
    // view's. Content that fits is aligned to the view's start for any value.
    const float wanted = viewMin - std::clamp(value, 0.0f, 1.0f) * std::max(0.0f, hidden);
    const float delta = wanted - contentMin;
    // Leaves without raising the event when the content is already in place.
    if (std::abs(delta) < 1e-4f) return;
    MoveContent(axis == 0 ? Vector2{delta, 0} : Vector2{0, delta});
}

void ScrollRect::MoveContent(Vector2 delta) {
    Transform* c = content.get();
    if (!c) return;
    // The delta is in view space but the anchored position is in the parent's, so it goes through
    // world space to allow for differing scale or rotation.
    const Vector2 world = View()->localToWorld().ApplyVector(delta);
    Transform* parent = c->parent();
    const Vector2 local = parent ? parent->worldToLocal().ApplyVector(world) : world;
    c->SetAnchoredPosition(c->anchoredPosition() + local);
    onValueChanged.Invoke(normalizedPosition());
}

float ScrollRect::horizontalNormalizedPosition() const {
    return Normalized(0);
}
float ScrollRect::verticalNormalizedPosition() const {
    return Normalized(1);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalized(0, value);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalized(1, value);
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    // Each axis moves on its own, so one call can raise onValueChanged twice.
    SetNormalized(0, p.x);
    SetNormalized(1, p.y);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!isActiveAndEnabled() || !content) return;
    dragging_ = true;
    // From the press, so the content keeps to the finger rather than trailing it by the drag threshold.
    dragStartPointer_ = View()->worldToLocal().Apply(data.canvasPressPosition);
    dragStartContent_ = content->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!dragging_ || !isActiveAndEnabled() || !content) return;
    const Vector2 pointer = View()->worldToLocal().Apply(data.canvasPosition);
    Vector2 offset = pointer - dragStartPointer_;
    // Back to where the drag started, then by the offset along the enabled axes, kept inside the edges.
    Transform* c = content.get();
    // The offset is the whole way since the press, so the content returns to its start before the
    // bounds are read; otherwise earlier moves would count again.
    c->SetAnchoredPosition(dragStartContent_);
    Rect view, bounds;
    if (!Bounds(view, bounds)) return;
    if (!horizontal || bounds.width <= view.width) offset.x = 0;
    if (!vertical || bounds.height <= view.height) offset.y = 0;
    auto keep = [](float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); };
    // Limits the shift so that content larger than the view leaves no gap at either edge. With the
    // view at 0 to 100 and the content starting at -50 to 150, the offset stays within -50 to 50,
    // so a drag of 80 moves it by 50.
    offset.x = keep(offset.x, view.x + view.width - (bounds.x + bounds.width), view.x - bounds.x);
    offset.y = keep(offset.y, view.y + view.height - (bounds.y + bounds.height), view.y - bounds.y);
    MoveContent(offset);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

}  // namespace engine
