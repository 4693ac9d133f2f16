/*
 * Measures and places children that stand in one row or one column. CalculateSizes adds up or
 * takes the largest of the child sizes to report the group's own, and SetLayout places the
 * children on x and then on y. Both read each child through ChildSizes, so measuring and placing
 * agree. Along the line the children share the space between them; across it each child is fitted
 * on its own.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(const Transform* child, int axis) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSizes s;
    if (control) {
        s = SizesOf(child, axis);
    } else {
        const Rect r = child->rect();
        s.min = s.preferred = axis == 0 ? r.width : r.height;
    }
    // A forced child gets a weight of at least 1, so it takes a share of the surplus even if it
    // asked for none.
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::CalculateSizes(int axis) const {
    const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    // True for x in a row and for y in a column.
    const bool along = (axis == 1) == vertical_;
    LayoutSizes total;
    const auto children = LayoutChildren();
    for (const Transform* child : children) {
        const LayoutSizes s = ChildSizes(child, axis);
        if (along) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    // The empty check matters because size() - 1 is unsigned and would wrap to a huge number.
    if (along && !children.empty()) {
        total.min += spacing * static_cast<float>(children.size() - 1);
        total.preferred += spacing * static_cast<float>(children.size() - 1);
    }
    total.min += pad;
    total.preferred += pad;
    return total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    // Widths come first, so a height that depends on the width is read after the width is set.
    SetAlongAxis(0);
    SetAlongAxis(1);
}

void HorizontalOrVerticalLayoutGroup::SetAlongAxis(int axis) {
    const Rect r = transform()->rect();
    const float size = axis == 0 ? r.width : r.height;
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float alignment = AlignmentOnAxis(axis);
    const auto children = LayoutChildren();
    const bool along = (axis == 1) == vertical_;

    if (!along) {
        const float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (Transform* child : children) {
            const LayoutSizes s = ChildSizes(child, axis);
            // A flexible child may grow up to the group's size, others stop at their preferred
            // size. With inner 200, min 20 and preferred 80, a child gets 80, or 200 if flexible.
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp requires.
            const float required = std::clamp(inner, s.min, s.flexible > 0 ? std::max(s.min, size) : s.preferred);
            const float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                const Rect cr = child->rect();
                const float own = axis == 0 ? cr.width : cr.height;
                SetChildAlongAxis(child, axis, start + (required - own) * alignment);
            }
        }
        return;
    }

    const LayoutSizes total = CalculateSizes(axis);
    const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    float pos = axis == 0 ? padding.left : padding.top;
    float perFlexible = 0;
    const float surplus = size - total.preferred;
    if (surplus > 0) {
        if (total.flexible == 0) {
            // The total already includes the padding and StartOffset adds it again, so it is taken
            // off here.
            pos = StartOffset(axis, total.preferred - pad);
        } else {
            perFlexible = surplus / total.flexible;
        }
    }
    // How far children grow from min to preferred: size 150 with totals 100 and 200 gives 0.5, so
    // a child of 40 to 80 gets 60. Equal totals would divide by zero; there each child's min
    // equals its preferred size, so 0 serves.
    float minMaxLerp = 0;
    if (total.min != total.preferred)
        minMaxLerp = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);

    for (Transform* child : children) {
        const LayoutSizes s = ChildSizes(child, axis);
        const float childSize = Lerp(s.min, s.preferred, minMaxLerp) + s.flexible * perFlexible;
        if (control) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const Rect cr = child->rect();
            const float own = axis == 0 ? cr.width : cr.height;
            // The child keeps its size and is aligned within its slot: 60 in a slot of 100,
            // centred, starts 20 in.
            SetChildAlongAxis(child, axis, pos + (childSize - own) * alignment);
        }
        pos += childSize + spacing;
    }
}

}  // namespace engine
