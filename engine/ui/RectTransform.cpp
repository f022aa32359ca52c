/*
 * Works out where UI rectangles lie by climbing from an object to the nearest Canvas, or to the
 * screen when there is none, and applying one ChildLayout step per object on the way back down. No
 * result is kept here, so each query repeats the climb and sees the current fields of the
 * ancestors. Stretch, Place and SetPivotScreenPosition only write the fields that this climb
 * reads.
 */
#include "engine/ui/RectTransform.h"

#include <cstdio>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"

namespace eng {

std::string ToString(const Rect& r) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f, %.2f)", r.min.x, r.min.y, r.width(), r.height());
    return buf;
}

Vector2 UiLayout::ToLocal(Vector2 screen) const {
    Vector2 d = screen - origin;
    return Vector2(scale.x != 0.0f ? d.x / scale.x : 0.0f, scale.y != 0.0f ? d.y / scale.y : 0.0f);
}

Rect UiLayout::screenRect() const {
    Vector2 a = ToScreen(rect.min), b = ToScreen(rect.max);
    // A negative scale swaps the corners, so they are sorted again; Rect::Contains needs min <=
    // max.
    return Rect{glm::min(a, b), glm::max(a, b)};
}

void RectTransform::Stretch(Vector2 insetMin, Vector2 insetMax) {
    anchorMin = Vector2(0.0f);
    anchorMax = Vector2(1.0f);
    pivot = Vector2(0.5f);
    // Insets (10, 20) and (30, 40) give sizeDelta (-40, -60) and anchoredPosition (-10, -10); in a
    // 200 x 200 parent the rectangle then runs from (10, 20) to (170, 160).
    sizeDelta = -(insetMin + insetMax);
    anchoredPosition = (insetMin - insetMax) * 0.5f;
}

void RectTransform::Place(Vector2 anchorAndPivot, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    anchoredPosition = position;
    sizeDelta = size;
}

namespace {

UiLayout ScreenLayout(const Scene* scene) {
    UiLayout screen;
    screen.rect.max = Canvas::ScreenSizeOf(scene);
    return screen;
}

UiLayout ParentLayout(const Object& obj) {
    return obj.parent() ? ComputeLayout(*obj.parent()) : ScreenLayout(obj.scene());
}

// The point of the parent's rectangle that anchoredPosition is measured from.
Vector2 AnchorReference(const RectTransform& rt, const Rect& parentRect) {
    const Vector2 anchorMinPt = parentRect.min + rt.anchorMin * parentRect.size();
    const Vector2 anchorMaxPt = parentRect.min + rt.anchorMax * parentRect.size();
    return anchorMinPt + (anchorMaxPt - anchorMinPt) * rt.pivot;
}

}  // namespace

UiLayout RectTransform::layout() const { return ComputeLayout(object()); }

void RectTransform::SetPivotScreenPosition(Vector2 screen) {
    const UiLayout parent = ParentLayout(object());
    // ChildLayout solved backwards: there the pivot point is the anchor reference plus
    // anchoredPosition.
    anchoredPosition = parent.ToLocal(screen) - AnchorReference(*this, parent.rect);
}

UiLayout ChildLayout(const UiLayout& parent, const Object& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    if (!rt) return parent;
    Vector2 size = (rt->anchorMax - rt->anchorMin) * parent.rect.size() + rt->sizeDelta;
    // Limited before the pivot offsets are taken, so a width of 1000 with maxSize 600 and pivot
    // 0.5 runs from -300 to 300.
    if (rt->maxSize.x > 0.0f && size.x > rt->maxSize.x) size.x = rt->maxSize.x;
    if (rt->maxSize.y > 0.0f && size.y > rt->maxSize.y) size.y = rt->maxSize.y;
    const Vector2 pivotPt = AnchorReference(*rt, parent.rect) + rt->anchoredPosition;
    UiLayout out;
    out.origin = parent.ToScreen(pivotPt);
    out.scale = parent.scale * Vector2(child.localScale().x, child.localScale().y);
    out.rect.min = -rt->pivot * size;
    out.rect.max = (Vector2(1.0f) - rt->pivot) * size;
    return out;
}

UiLayout ComputeLayout(const Object& obj) {
    // A Canvas ends the climb even when its object has a parent.
    if (const Canvas* canvas = obj.GetComponent<Canvas>()) return canvas->rootLayout();
    return ChildLayout(ParentLayout(obj), obj);
}

Rect ScreenRectOf(const Object& obj) { return ComputeLayout(obj).screenRect(); }

}  // namespace eng
