#pragma once
// Rectangles of UI objects. A RectTransform places its object's rectangle inside the parent's:
// the anchors are fractions of the parent's rectangle, the pivot a fraction of the object's
// own; anchoredPosition is the pivot's offset from the anchors' reference point, sizeDelta
// the size beyond the anchors' span (the size itself when both anchors coincide).
// The object's local scale (x, y) scales its rectangle about the pivot (UI animations use
// it); its local position and rotation are not used by UI layout.
//
// Layout starts at the nearest Canvas, which covers the screen (see Canvas.h). An object
// without a RectTransform has its parent's rectangle. Screen space: pixels, y up.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace eng {

class Object;

struct Rect {
    Vector2 min{0.0f};
    Vector2 max{0.0f};

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool operator==(const Rect&) const = default;
};
// "(xMin, yMin, width, height)" with two decimals.
std::string ToString(const Rect& r);

// Where an object's rectangle lies: its local space (origin at the pivot) on the screen.
struct UiLayout {
    Vector2 origin{0.0f};  // screen position of the local origin
    Vector2 scale{1.0f};   // pixels per local unit, per axis
    Rect rect;             // the rectangle in local units

    Vector2 ToScreen(Vector2 local) const { return origin + scale * local; }
    Vector2 ToLocal(Vector2 screen) const;  // an axis of zero scale maps to 0
    Rect screenRect() const;                // in pixels, min <= max
};

class RectTransform : public Component {
public:
    CW_CLONEABLE(RectTransform)

    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 pivot{0.5f};
    Vector2 anchoredPosition{0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};
    // Above 0 on an axis: the rectangle is at most that big there, kept about its pivot (a
    // readable column inside a wide screen). 0: no limit.
    Vector2 maxSize{0.0f};

    // Fills the parent's rectangle, inset by the offsets (left/bottom, right/top).
    void Stretch(Vector2 insetMin = Vector2(0.0f), Vector2 insetMax = Vector2(0.0f));
    // Both anchors and the pivot at one point of the parent, with a fixed size.
    void Place(Vector2 anchorAndPivot, Vector2 position, Vector2 size);

    // Moves the pivot to a screen point (changes anchoredPosition only).
    void SetPivotScreenPosition(Vector2 screen);
    Vector2 pivotScreenPosition() const { return layout().origin; }

    UiLayout layout() const;
    Rect rect() const { return layout().rect; }  // local units, relative to the pivot
    Rect screenRect() const { return layout().screenRect(); }
    Vector2 ScreenToLocal(Vector2 screen) const { return layout().ToLocal(screen); }
    bool ContainsScreenPoint(Vector2 screen) const { return screenRect().Contains(screen); }
};

// Clips the raycasts (and the drawing) of its object and everything below it to its
// rectangle, as a scrolling list's viewport does.
class RectMask : public Component {
public:
    CW_CLONEABLE(RectMask)
};

// The layout of any object: from the nearest Canvas down (an object under no canvas is laid
// out on the screen at scale 1).
UiLayout ComputeLayout(const Object& obj);
// One step down: the layout of child given its parent's.
UiLayout ChildLayout(const UiLayout& parent, const Object& child);
Rect ScreenRectOf(const Object& obj);

}  // namespace eng
