/*
 * Keeps a list's content inside its viewport and ties it to a scroll bar in both directions.
 * Dragging the list moves the content and clamps it at once; dragging the bar only changes the
 * bar's value, which LateUpdate turns into a content position. LateUpdate then writes the clamped
 * position back to the bar. Screen y grows upward, so max.y is a top edge.
 */
#include "engine/ui/Scroll.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void Scrollbar::SetValueWithoutNotify(float v) { value_ = Clamp01(v); }

void Scrollbar::SetValue(float v) {
    const float before = value_;
    SetValueWithoutNotify(v);
    // Compared after clamping, so pushing on past an end raises nothing.
    if (value_ != before) onValueChanged.Raise(value_);
}

void Scrollbar::OnDrag(const PointerEventData& e) {
    if (!interactable || !GroupsAllowInteraction(object())) return;
    const Rect r = ScreenRectOf(object());
    const bool horizontal = direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft;
    // The handle travels only over the part of the bar it does not cover: 200 pixels with size 0.2
    // leave 160, so a 40 pixel drag adds 0.25.
    const float track = (horizontal ? r.width() : r.height()) * (1.0f - Clamp01(size));
    if (track <= 0.0f) return;
    float d = (horizontal ? e.delta.x : e.delta.y) / track;
    if (direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom) d = -d;
    SetValue(value_ + d);
}

namespace {

struct ListGeometry {
    Rect view;
    Rect content;
    bool ok = false;
};

ListGeometry Measure(const ScrollRect& list, const Ref<RectTransform>& content, const Ref<RectTransform>& viewport) {
    ListGeometry g;
    const RectTransform* c = content.get();
    if (!c) return g;
    const RectTransform* v = viewport.get();
    g.view = v ? v->screenRect() : ScreenRectOf(list.object());
    g.content = c->screenRect();
    g.ok = true;
    return g;
}

}  // namespace

void ScrollRect::MoveContent(float screenDy) {
    RectTransform* c = content.get();
    if (!c || screenDy == 0.0f) return;
    const Object* parent = c->object().parent();
    // Drags come in screen pixels but anchoredPosition is scaled by the parent: at scale 2, 30
    // pixels become 15 units.
    const float scale = parent ? ComputeLayout(*parent).scale.y : 1.0f;
    if (scale == 0.0f) return;
    c->anchoredPosition.y += screenDy / scale;
}

void ScrollRect::Clamp() {
    ListGeometry g = Measure(*this, content, viewport);
    if (!g.ok) return;
    float dy = 0.0f;
    if (g.content.height() <= g.view.height()) {
        dy = g.view.max.y - g.content.max.y;  // short content sits at the top
    } else {
        const float lo = g.view.max.y - g.content.max.y;  // no gap at the top
        const float hi = g.view.min.y - g.content.min.y;  // no gap at the bottom
        // The content is taller than the view, so lo < hi and the smallest move wins, zero when in
        // range. View 0..100 and content -150..90 give lo 10, hi 150 and a rise of 10.
        dy = std::clamp(0.0f, lo, hi);
    }
    MoveContent(dy);
}

float ScrollRect::verticalNormalizedPosition() const {
    ListGeometry g = Measure(*this, content, viewport);
    if (!g.ok) return 1.0f;
    const float travel = g.content.height() - g.view.height();
    if (travel <= 0.0f) return 1.0f;
    return Clamp01((g.view.min.y - g.content.min.y) / travel);
}

void ScrollRect::SetVerticalNormalizedPosition(float p) {
    ListGeometry g = Measure(*this, content, viewport);
    if (!g.ok) return;
    const float travel = g.content.height() - g.view.height();
    if (travel <= 0.0f) {
        Clamp();
        return;
    }
    const float targetMinY = g.view.min.y - Clamp01(p) * travel;
    MoveContent(targetMinY - g.content.min.y);
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    MoveContent(e.delta.y);
    Clamp();
}

void ScrollRect::LateUpdate() {
    // Lay the content out first so the bar never lags its size by a frame.
    if (RectTransform* c = content.get())
        if (GridLayout* grid = c->object().GetComponent<GridLayout>(); grid && grid->isActiveAndEnabled()) grid->Apply();
    Scrollbar* bar = verticalScrollbar.get();
    // A value other than the one last written here means the bar was moved, so the content
    // follows. The initial -1 makes the first pass keep the content's place rather than take the
    // bar's starting value.
    if (bar && bar->value() != lastBarValue_ && lastBarValue_ >= 0.0f) SetVerticalNormalizedPosition(bar->value());
    Clamp();
    if (!bar) return;
    ListGeometry g = Measure(*this, content, viewport);
    if (g.ok && g.content.height() > 0.0f) bar->size = Clamp01(g.view.height() / g.content.height());
    bar->SetValueWithoutNotify(verticalNormalizedPosition());
    lastBarValue_ = bar->value();
}

void ScrollRect::RemapRefs(const CloneMap& map) {
    map.Remap(content);
    map.Remap(viewport);
    map.Remap(verticalScrollbar);
}

}  // namespace eng
