#pragma once
// Base of the layout groups: places the active children (not ignoring layout) inside the padded rectangle.
// The UI system runs every group once a frame, parents before children.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

/// Min, preferred and flexible size of an object along one axis, as layouts see it.
struct LayoutSizes {
    float min = 0, preferred = 0, flexible = 0;
};

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// Positions (and, where the group controls them, sizes) the children.
    virtual void SetLayout() = 0;
    /// This group's own sizes along axis 0 (x) or 1 (y), from its children.
    virtual LayoutSizes CalculateSizes(int axis) const = 0;

    /// The sizes of any object: a LayoutElement's values override what its group or text reports; a plain
    /// object reports its current size.
    static LayoutSizes SizesOf(const Transform* t, int axis);

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;

    std::vector<Transform*> LayoutChildren() const;
    /// Offset of content `requiredSpace` long (without padding) from the rectangle's start, per alignment.
    float StartOffset(int axis, float requiredSpace) const;
    float AlignmentOnAxis(int axis) const;
    /// Anchors the child at the top left and places it `pos` from the top-left inner edge along the axis;
    /// a size below 0 keeps the child's size.
    static void SetChildAlongAxis(Transform* child, int axis, float pos, float size = -1);
};

}  // namespace engine
