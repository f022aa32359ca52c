/*
 * Copies placement fields between a RectTransform and stored RectPlacement values, and picks the
 * stored value to write back by the shape of the parent's rectangle. Apply overwrites the
 * RectTransform each time it runs, so a lasting change belongs in portrait or landscape, not in
 * the RectTransform.
 */
#include "engine/ui/Responsive.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"

namespace eng {

RectPlacement RectPlacement::Of(const RectTransform& rt) {
    RectPlacement p;
    p.anchorMin = rt.anchorMin;
    p.anchorMax = rt.anchorMax;
    p.pivot = rt.pivot;
    p.anchoredPosition = rt.anchoredPosition;
    p.sizeDelta = rt.sizeDelta;
    p.maxSize = rt.maxSize;
    return p;
}

RectPlacement RectPlacement::Placed(Vector2 anchorAndPivot, Vector2 position, Vector2 size) {
    RectPlacement p;
    p.anchorMin = p.anchorMax = p.pivot = anchorAndPivot;
    p.anchoredPosition = position;
    p.sizeDelta = size;
    return p;
}

RectPlacement RectPlacement::Stretched(Vector2 insetMin, Vector2 insetMax, Vector2 maxSize) {
    // As RectTransform::Stretch does.
    RectPlacement p;
    p.anchorMin = Vector2(0.0f);
    p.anchorMax = Vector2(1.0f);
    p.pivot = Vector2(0.5f);
    p.sizeDelta = -(insetMin + insetMax);
    p.anchoredPosition = (insetMin - insetMax) * 0.5f;
    p.maxSize = maxSize;
    return p;
}

void RectPlacement::ApplyTo(RectTransform& rt) const {
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = anchoredPosition;
    rt.sizeDelta = sizeDelta;
    rt.maxSize = maxSize;
}

ResponsiveRect& ResponsiveRect::On(Object& obj) {
    RectTransform* rt = obj.GetComponent<RectTransform>();
    if (!rt) {
        Log::Warning("ResponsiveRect.On: '" + obj.name() + "' has no RectTransform; it is given one");
        rt = obj.AddComponent<RectTransform>();
    }
    // Must be read before AddComponent, which can run OnEnable and so write the default placement
    // over it; ApplyTo below puts it back.
    const RectPlacement now = RectPlacement::Of(*rt);
    auto* r = obj.AddComponent<ResponsiveRect>();  // (applies its defaults if obj is on show)
    r->portrait = r->landscape = now;
    now.ApplyTo(*rt);
    return *r;
}

bool IsLandscapeRect(const Object& obj, float aspect) {
    const Rect r = ComputeLayout(obj).rect;
    // The comparison is strict, so a square at aspect 1 counts as portrait, as does a rectangle of
    // no height.
    return r.height() > 0.0f && r.width() > aspect * r.height();
}

bool ResponsiveRect::IsLandscape() const {
    const Object* parent = object().parent();
    // Measures the parent, whose layout does not depend on this object, so applying a placement
    // cannot flip the choice. Without a parent it is portrait.
    return parent && IsLandscapeRect(*parent, landscapeAspect);
}

void ResponsiveRect::Apply() {
    if (RectTransform* rt = object().GetComponent<RectTransform>()) (IsLandscape() ? landscape : portrait).ApplyTo(*rt);
}

}  // namespace eng
