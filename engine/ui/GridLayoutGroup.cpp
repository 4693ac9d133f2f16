/*
 * Lays children out in a grid of equal cells. CalculateSizes reports the room the grid asks for,
 * and SetLayout then places the children in the rectangle the object really has. Both take the
 * column or row count from the constraint, or from how many cells fit when there is none.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

namespace {
int ceilDiv(int a, int b) {
    // Rounds up for positive b: 7 children in lines of 3 give (7 + 2) / 3 = 3 lines.
    return b <= 0 ? a : (a + b - 1) / b;
}
}  // namespace

int GridLayoutGroup::FittingCells(int axis) const {
    const Rect r = transform()->rect();
    const float inner = axis == 0 ? r.width - padding.horizontal() : r.height - padding.vertical();
    const float cell = axis == 0 ? cellSize.x + spacing.x : cellSize.y + spacing.y;
    const float gap = axis == 0 ? spacing.x : spacing.y;
    if (cell <= 0) return 1;
    // The last cell needs no gap after it, so one gap is added before dividing: 320 units with
    // cells of 100 and gaps of 10 hold 330 / 110 = 3. The small extra keeps an exact fit from
    // rounding down.
    return std::max(1, static_cast<int>(std::floor((inner + gap + 0.001f) / cell)));
}

LayoutSizes GridLayoutGroup::CalculateSizes(int axis) const {
    const int n = static_cast<int>(LayoutChildren().size());
    const int count = std::max(1, constraintCount);
    int cells;
    if (axis == 0) {
        if (constraint == Constraint::FixedColumnCount) {
            cells = count;
        } else if (constraint == Constraint::FixedRowCount) {
            cells = ceilDiv(n, count);
        } else {
            // Asks for a roughly square grid: 10 children want 4 columns.
            cells = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        }
    } else {
        if (constraint == Constraint::FixedColumnCount) {
            cells = ceilDiv(n, count);
        } else if (constraint == Constraint::FixedRowCount) {
            cells = count;
        } else {
            // Depends on the rectangle's present width, so the height is right only once the width
            // is settled.
            cells = ceilDiv(n, FittingCells(0));
        }
    }
    const float cell = axis == 0 ? cellSize.x : cellSize.y;
    const float gap = axis == 0 ? spacing.x : spacing.y;
    const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    LayoutSizes s;
    // Three cells of 100 with gaps of 10 and padding of 20 come to 20 + 330 - 10 = 340.
    s.preferred = pad + std::max(0, cells) * (cell + gap) - (cells > 0 ? gap : 0);
    s.min = s.preferred;
    return s;
}

void GridLayoutGroup::SetLayout() {
    const auto children = LayoutChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    int columns, rows;
    const int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        columns = count;
        rows = ceilDiv(n, columns);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        columns = ceilDiv(n, rows);
    } else {
        columns = FittingCells(0);
        rows = FittingCells(1);
    }
    const bool byRow = startAxis == Axis::Horizontal;
    const int perLine = byRow ? columns : rows;
    // Counts only the columns in use, so a short line is aligned by its real extent: 2 children in
    // a row of 3 columns use 2.
    const int usedColumns = byRow ? std::clamp(columns, 1, n) : std::clamp(columns, 1, ceilDiv(n, perLine));
    const int usedRows = byRow ? std::clamp(rows, 1, ceilDiv(n, perLine)) : std::clamp(rows, 1, n);
    const float width = usedColumns * cellSize.x + (usedColumns - 1) * spacing.x;
    const float height = usedRows * cellSize.y + (usedRows - 1) * spacing.y;
    const float startX = StartOffset(0, width), startY = StartOffset(1, height);
    const int corner = static_cast<int>(startCorner);
    for (int i = 0; i < n; ++i) {
        int x = byRow ? i % perLine : i / perLine;
        int y = byRow ? i / perLine : i % perLine;
        // An odd corner value mirrors the columns and a value of 2 or 3 mirrors the rows; with 3
        // columns in use, x 0 becomes 2.
        if (corner % 2 == 1) x = usedColumns - 1 - x;
        if (corner / 2 == 1) y = usedRows - 1 - y;
        SetChildAlongAxis(children[i], 0, startX + (cellSize.x + spacing.x) * x, cellSize.x);
        SetChildAlongAxis(children[i], 1, startY + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

}  // namespace engine
