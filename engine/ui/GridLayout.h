#pragma once
// Lays out the active children of its object in a grid of equal cells, left to right and top
// to bottom (one column makes a vertical list). Children get top-left anchors, pivot and
// the cell size. Applied in every late step and on demand.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace eng {

class GridLayout : public Component {
public:
    CW_CLONEABLE(GridLayout)

    int columns = 1;                    // at least 1 when used
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{0.0f};
    Vector4 padding{0.0f};              // left, right, top, bottom
    // Sets the object's own height (sizeDelta.y; meant for anchors of equal y, as a list's
    // content has) to fit the rows.
    bool fitHeight = false;

    void Apply();
    void LateUpdate() override { Apply(); }
};

}  // namespace eng
