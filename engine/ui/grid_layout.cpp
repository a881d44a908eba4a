/*
 * Lays out equal cells in two steps: CellCounts turns a number of cells and a rectangle into
 * columns and rows, then Arrange aligns that block inside the padding and writes each child's
 * anchors, size and position. Arrange measures from the top-left corner with y down and flips to y
 * up only when it writes a position.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace rd {

void GridLayout::CellCounts(int count, const Rect& rect, int& columns, int& rows) const {
    const int fixed = std::max(1, constraintCount);
    const float width = rect.width - padding.left - padding.right;
    const float height = rect.height - padding.top - padding.bottom;
    // A run of k cells has k - 1 gaps, so one gap is added to the space before dividing: 320 units
    // with cells of 100 and gaps of 10 give 330 / 110 = 3. The small addend keeps rounding error
    // from dropping a cell that fits exactly.
    auto fitting = [](float space, float cell, float gap) {
        float step = cell + gap;
        return step > 0 ? std::max(1, static_cast<int>(std::floor((space + gap + 1e-3f) / step)))
                        : 1;
    };
    const int n = std::max(count, 1);
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = fixed;
        rows = (n + columns - 1) / columns;
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = fixed;
        columns = (n + rows - 1) / rows;
    } else if (startAxis == GridAxis::Horizontal) {
        columns = fitting(width, cellSize.x, spacing.x);
        rows = (n + columns - 1) / columns;
    } else {
        rows = fitting(height, cellSize.y, spacing.y);
        columns = (n + rows - 1) / rows;
    }
    // Never more columns (rows) than cells along the filling axis.
    if (startAxis == GridAxis::Horizontal) {
        columns = std::clamp(columns, 1, n);
        rows = std::clamp(rows, 1, (n + columns - 1) / columns);
    } else {
        // Both counts end up at least 1, as Arrange divides by them. With 4 cells and 3 fixed
        // columns, 2 rows are filled downwards, so columns drop to 2.
        rows = std::clamp(rows, 1, n);
        columns = std::clamp(columns, 1, (n + rows - 1) / rows);
    }
}

void GridLayout::Arrange(const Rect& rect) {
    std::vector<UiRect*> cells;
    for (Transform* child : transform()->children()) {
        SceneObject* go = child->sceneObject();
        // Inactive children take no cell, so the ones after them close the gap.
        if (!go->activated()) continue;
        if (UiRect* rt = go->GetComponent<UiRect>()) cells.push_back(rt);
    }
    if (cells.empty()) return;
    int columns = 1, rows = 1;
    CellCounts(static_cast<int>(cells.size()), rect, columns, rows);

    const Vec2 needed{columns * cellSize.x + (columns - 1) * spacing.x,
                      rows * cellSize.y + (rows - 1) * spacing.y};
    const Vec2 space{rect.width - padding.left - padding.right,
                     rect.height - padding.top - padding.bottom};
    // Relies on the anchor values running row by row, three to a row: 5 gives column 2 and row 1,
    // so right and middle.
    const int a = static_cast<int>(childAlignment);
    const float alignX = (a % 3) * 0.5f, alignY = (a / 3) * 0.5f;  // 0 left/top .. 1 right/bottom
    // Offsets from the rectangle's top-left corner, x right and y down.
    const float startX = padding.left + (space.x - needed.x) * alignX;
    const float startY = padding.top + (space.y - needed.y) * alignY;
    const bool fromRight =
        startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
    const bool fromBottom =
        startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;

    for (size_t i = 0; i < cells.size(); ++i) {
        const int idx = static_cast<int>(i);
        int col = startAxis == GridAxis::Horizontal ? idx % columns : idx / rows;
        int row = startAxis == GridAxis::Horizontal ? idx / columns : idx % rows;
        // Mirroring the index keeps the filling order but starts it at the other side: with 3
        // columns, cell 0 lands in column 2.
        if (fromRight) col = columns - 1 - col;
        if (fromBottom) row = rows - 1 - row;
        const float x = startX + col * (cellSize.x + spacing.x);
        const float y = startY + row * (cellSize.y + spacing.y);
        UiRect* rt = cells[i];
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->sizeDelta = cellSize;
        // The position places the pivot, not the corner: a 100 by 100 cell at x 0, y 0 with a
        // central pivot gets (50, -50).
        rt->anchoredPosition = {x + rt->pivot.x * cellSize.x,
                                -(y + (1 - rt->pivot.y) * cellSize.y)};
    }
}

}  // namespace rd
