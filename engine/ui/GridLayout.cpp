#include "engine/ui/GridLayout.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void GridLayout::Apply() {
    const int cols = std::max(1, columns);
    int n = 0;
    for (const auto& child : object().children()) {
        if (!child->activeSelf() || child->IsDestroyed()) continue;
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        const int row = n / cols, col = n % cols;
        rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.0f, 1.0f);
        rt->sizeDelta = cellSize;
        rt->anchoredPosition = Vector2(padding.x + float(col) * (cellSize.x + spacing.x),
                                       -(padding.z + float(row) * (cellSize.y + spacing.y)));
        ++n;
    }
    if (fitHeight) {
        if (RectTransform* own = object().GetComponent<RectTransform>()) {
            const int rows = (n + cols - 1) / cols;
            own->sizeDelta.y = padding.z + padding.w + float(rows) * cellSize.y + float(std::max(0, rows - 1)) * spacing.y;
        }
    }
}

}  // namespace eng
