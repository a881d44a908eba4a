#pragma once
// Places the active children of its object in a grid of equal cells, filling rows (or columns)
// from `startCorner`; the block of cells sits in the padded rectangle by `childAlignment`. The
// grid owns its children's anchors, size and position: it sets them at every layout, so moving a
// child by hand does not last.
#include "engine/core/component.h"
#include "engine/math/vec.h"
#include "engine/ui/text.h"

namespace rd {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;  // canvas units
    template <class V>
    void fields(V& v) {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }
};

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridAxis { Horizontal = 0, Vertical = 1 };
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class UiRect;

class GridLayout final : public Component {
public:
    RectOffset padding;
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    template <class V>
    void fields(V& v) {
        v("padding", padding);
        v("cellSize", cellSize);
        v("spacing", spacing);
        v("startCorner", startCorner);
        v("startAxis", startAxis);
        v("childAlignment", childAlignment);
        v("constraint", constraint);
        v("constraintCount", constraintCount);
    }

    // Columns and rows used for `count` cells inside `rect` (the group's own rectangle).
    void CellCounts(int count, const Rect& rect, int& columns, int& rows) const;
    // Sets anchors, size and position of the active children for the group's rectangle `rect`
    // (local space, canvas units). The UI system calls it at every layout.
    void Arrange(const Rect& rect);
};

}  // namespace rd
