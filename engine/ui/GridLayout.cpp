/*
 * Places the active children that have a RectTransform into rows and columns, overwriting their
 * anchors, pivot, size and position. The column count is settled first, since the row count, the
 * block's size and the cell offsets follow from it. If the object itself has no RectTransform,
 * there is no column fitting, block alignment or height fitting.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void GridLayout::Apply() {
    std::vector<RectTransform*> cells;
    for (const auto& child : object().children()) {
        if (!child->activeSelf() || child->IsDestroyed()) continue;
        if (RectTransform* rt = child->GetComponent<RectTransform>()) cells.push_back(rt);
    }
    RectTransform* own = object().GetComponent<RectTransform>();
    const Vector2 inner = own ? own->rect().size() - Vector2(padding.x + padding.y, padding.z + padding.w) : Vector2(0.0f);

    int cols = std::max(1, columns);
    if (flexibleColumns && own) {
        // A hair of slack, so a width made for exactly n cells takes n.
        const float fit = std::floor((inner.x + spacing.x + 0.01f) / std::max(1e-3f, cellSize.x + spacing.x));
        // An inner width of 320 with cells of 100 and gaps of 10 gives floor(330.01 / 110) = 3.
        // One gap is added to the width because n cells have only n - 1 gaps.
        cols = std::clamp(static_cast<int>(fit), 1, cols);
    }
    usedColumns_ = cols;

    const int n = static_cast<int>(cells.size());
    // Rounds up: 7 cells in 3 columns make 3 rows, and no cells make 0.
    const int rows = (n + cols - 1) / cols;
    const auto span = [](int count, float cell, float gap) {
        return count > 0 ? float(count) * cell + float(count - 1) * gap : 0.0f;
    };
    const float blockWidth = span(std::min(cols, n), cellSize.x, spacing.x);
    const float blockHeight = span(rows, cellSize.y, spacing.y);
    const bool aligned = childAlignment != Vector2(0.0f, 1.0f) && own;
    const float left = padding.x + (aligned ? (inner.x - blockWidth) * childAlignment.x : 0.0f);
    // With fitHeight the height is set from the rows below, so the current inner.y must not shift
    // them. The y fraction counts from the bottom, hence 1 - y.
    const float top = padding.z + (aligned && !fitHeight ? (inner.y - blockHeight) * (1.0f - childAlignment.y) : 0.0f);

    for (int i = 0; i < n; ++i) {
        const int row = i / cols, col = i % cols;
        const int inRow = row == rows - 1 ? n - row * cols : cols;
        // 7 cells in 3 columns of 100 with gaps of 10: the block is 320 wide and the last row 100,
        // so an x alignment of 0.5 shifts that row by 110.
        const float rowShift = lastRowFromLeft ? 0.0f : (blockWidth - span(inRow, cellSize.x, spacing.x)) * childAlignment.x;
        RectTransform* rt = cells[static_cast<size_t>(i)];
        rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.0f, 1.0f);
        rt->sizeDelta = cellSize;
        rt->anchoredPosition = Vector2(left + rowShift + float(col) * (cellSize.x + spacing.x),
                                       -(top + float(row) * (cellSize.y + spacing.y)));
    }
    if (fitHeight && own) own->sizeDelta.y = padding.z + padding.w + blockHeight;
}

}  // namespace eng
