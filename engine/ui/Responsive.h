#pragma once
// A rectangle that reflows when the screen turns: two placements of its object's RectTransform,
// one for a portrait parent and one for a landscape parent (wider than landscapeAspect times its
// height), applied in every late step and when the object is shown.
//
//   auto& r = eng::ResponsiveRect::On(panel);     // the placement it has now is the portrait one
//   r.landscape = eng::RectPlacement::Placed(eng::anchors::kLeft, {80, 0}, {900, 1100});
//
// Main thread only.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace eng {

class Object;
class RectTransform;

struct RectPlacement {
    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 pivot{0.5f};
    Vector2 anchoredPosition{0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 maxSize{0.0f};

    static RectPlacement Of(const RectTransform& rt);
    // As RectTransform::Place: anchors and pivot at one point, a fixed size.
    static RectPlacement Placed(Vector2 anchorAndPivot, Vector2 position, Vector2 size);
    // As RectTransform::Stretch, with an optional maximum size.
    static RectPlacement Stretched(Vector2 insetMin, Vector2 insetMax, Vector2 maxSize = Vector2(0.0f));
    void ApplyTo(RectTransform& rt) const;
};

class ResponsiveRect : public Component {
public:
    CW_CLONEABLE(ResponsiveRect)

    RectPlacement portrait;
    RectPlacement landscape;
    float landscapeAspect = 1.0f;

    // Adds one to obj (which has a RectTransform), with both placements the current one.
    static ResponsiveRect& On(Object& obj);
    // Whether the parent's rectangle is landscape now.
    bool IsLandscape() const;
    void Apply();
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
};

// Whether an object's own rectangle is wider than aspect times its height.
bool IsLandscapeRect(const Object& obj, float aspect = 1.0f);

}  // namespace eng
