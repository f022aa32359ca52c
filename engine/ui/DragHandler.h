#pragma once
// Drag events on a rectangle: begin-drag once the pointer has moved the EventSystem's drag
// threshold from where it went down, drag on every later move (and in the begin frame), and
// end-drag when it lifts. The rectangle itself takes the pointer, so no graphic is needed.

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace eng {

class DragHandler : public Component, public RaycastTarget, public PointerDragTarget {
public:
    CW_CLONEABLE(DragHandler)

    bool raycastTarget = true;
    UiEvent<const PointerEventData&> onBeginDrag;  // copies start without listeners
    UiEvent<const PointerEventData&> onDrag;
    UiEvent<const PointerEventData&> onEndDrag;

    bool dragging() const { return dragging_; }

    bool AcceptsRaycast() const override { return raycastTarget; }
    void OnBeginDrag(const PointerEventData& e) override {
        dragging_ = true;
        onBeginDrag.Raise(e);
    }
    void OnDrag(const PointerEventData& e) override { onDrag.Raise(e); }
    void OnEndDrag(const PointerEventData& e) override {
        dragging_ = false;
        onEndDrag.Raise(e);
    }

private:
    bool dragging_ = false;
};

}  // namespace eng
