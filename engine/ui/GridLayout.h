#pragma once
// Lays out the active children of its object in a grid of equal cells, left to right and top
// to bottom (one column makes a vertical list). Children get top-left anchors, pivot and
// the cell size. Applied in every late step and on demand.
//
// With flexibleColumns the grid takes as many columns as fit its width (up to columns), so a
// list on a phone becomes a grid on a wide screen; childAlignment centres the cells:
//   grid->columns = 3; grid->flexibleColumns = true; grid->childAlignment = {0.5f, 0.5f};

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace eng {

class GridLayout : public Component {
public:
    CW_CLONEABLE(GridLayout)

    int columns = 1;                    // at least 1 when used; with flexibleColumns the most
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{0.0f};
    Vector4 padding{0.0f};              // left, right, top, bottom
    // Sets the object's own height (sizeDelta.y; meant for anchors of equal y, as a list's
    // content has) to fit the rows.
    bool fitHeight = false;
    // As many columns as fit inside the padding (at least 1, at most columns).
    bool flexibleColumns = false;
    // Where the block of cells sits inside the padding when it is smaller or larger (x, y
    // fractions; the default is the top-left corner). A shorter last row sits the same way
    // along the block's width.
    Vector2 childAlignment{0.0f, 1.0f};
    // A shorter last row starts at the block's left edge (a grid of tiles) instead of sitting by
    // childAlignment (a centred list of cards).
    bool lastRowFromLeft = false;

    // The columns the last Apply used.
    int usedColumns() const { return usedColumns_; }

    void Apply();
    void LateUpdate() override { Apply(); }

private:
    int usedColumns_ = 1;
};

}  // namespace eng
