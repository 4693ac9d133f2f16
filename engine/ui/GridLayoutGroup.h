#pragma once
// Children in a grid of equal cells, filled row by row (or column by column) from a start corner.

#include "engine/core/Math.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout() override;
    LayoutSizes CalculateSizes(int axis) const override;

private:
    /// Cells that fit along the axis in the current rectangle (at least 1).
    int FittingCells(int axis) const;
};

}  // namespace engine
