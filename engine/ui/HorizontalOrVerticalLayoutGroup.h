#pragma once
// Children in one row (horizontal) or one column (vertical), `spacing` apart. Where the group controls a
// child's size it gives it its preferred size plus a share of the space left (flexible, or all children
// with force-expand); otherwise the child keeps its size and force-expand spreads the children out.

#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void SetLayout() override;
    LayoutSizes CalculateSizes(int axis) const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

private:
    LayoutSizes ChildSizes(const Transform* child, int axis) const;
    void SetAlongAxis(int axis);

    bool vertical_;
};

}  // namespace engine
