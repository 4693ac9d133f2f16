/*
 * Gives layout groups their shared steps for choosing, measuring and placing children.
 * LayoutChildren picks who takes part, SizesOf measures an object, and StartOffset turns unused
 * space into a starting position. SetChildAlongAxis then writes one axis of the child's transform
 * and leaves the other, so a full placement takes one call per axis.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"

namespace engine {

std::vector<Transform*> LayoutGroup::LayoutChildren() const {
    std::vector<Transform*> out;
    for (Transform* child : transform()->children()) {
        GameObject* go = child->gameObject();
        if (!go->activeSelf()) continue;
        const LayoutElement* e = go->GetComponent<LayoutElement>();
        if (e && e->enabled() && e->ignoreLayout) continue;
        out.push_back(child);
    }
    return out;
}

LayoutSizes LayoutGroup::SizesOf(const Transform* t, int axis) {
    const GameObject* go = t->gameObject();
    LayoutSizes s;
    bool reported = false;
    // A group takes precedence over a text on the same object. Its CalculateSizes may call back
    // here for its own children, so nested groups are measured from the inside out.
    if (const LayoutGroup* g = go->GetComponent<LayoutGroup>(); g && g->enabled()) {
        s = g->CalculateSizes(axis);
        reported = true;
    } else if (const Text* text = go->GetComponent<Text>(); text && text->enabled()) {
        s.preferred = axis == 0 ? text->preferredWidth() : text->preferredHeight();
        reported = true;
    }
    if (!reported) {
        const Rect r = t->rect();
        s.min = 0;
        s.preferred = axis == 0 ? r.width : r.height;
    }
    if (const LayoutElement* e = go->GetComponent<LayoutElement>(); e && e->enabled()) {
        const float min = axis == 0 ? e->minWidth : e->minHeight;
        const float pref = axis == 0 ? e->preferredWidth : e->preferredHeight;
        const float flex = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (min >= 0) s.min = min;
        if (pref >= 0) s.preferred = pref;
        if (flex >= 0) s.flexible = flex;
    }
    // Keeps preferred from falling below min, which callers rely on when clamping: min 120 with
    // preferred 80 gives 120.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // Relies on the anchors being numbered in rows of three, left to right and top to bottom:
    // index 5 gives 1 on x and 0.5 on y.
    const int index = static_cast<int>(childAlignment);
    return axis == 0 ? (index % 3) * 0.5f : (index / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
    const Rect r = transform()->rect();
    const float available = axis == 0 ? r.width : r.height;
    const float required = requiredSpace + (axis == 0 ? padding.horizontal() : padding.vertical());
    // With 300 available, 10 of padding on both sides and content of 100, centring gives 10 + (300
    // - 120) * 0.5 = 100.
    return (axis == 0 ? padding.left : padding.top) + (available - required) * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(Transform* child, int axis, float pos, float size) {
    // Read before the anchors change, because a stretched child's size depends on them.
    const Rect before = child->rect();
    Vector2 amin = child->anchorMin(), amax = child->anchorMax();
    if (axis == 0) {
        amin.x = amax.x = 0;
    } else {
        amin.y = amax.y = 1;
    }
    // With both anchors at one point on this axis, the size delta is the length itself.
    child->SetAnchors(amin, amax);
    Vector2 sd = child->sizeDelta();
    const float length = size >= 0 ? size : (axis == 0 ? before.width : before.height);
    if (axis == 0) {
        sd.x = length;
    } else {
        sd.y = length;
    }
    child->SetSizeDelta(sd);
    Vector2 p = child->anchoredPosition();
    const Vector2 pivot = child->pivot();
    if (axis == 0) {
        p.x = pos + length * pivot.x;
    } else {
        // Here y runs up while pos counts down from the top: pos 10, length 40 and pivot 0.5 give
        // -30.
        p.y = -pos - length * (1 - pivot.y);
    }
    child->SetAnchoredPosition(p);
}

}  // namespace engine
