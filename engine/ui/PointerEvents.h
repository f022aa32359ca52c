#pragma once
// What the EventSystem delivers to UI components. A component takes part by also deriving
// from one of these interfaces; the EventSystem sends each event to the nearest enabled
// component of the right kind on the hit object or its ancestors.

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace eng {

struct PointerEventData {
    int pointerId = 0;              // finger id (the mouse is finger 0)
    Vector2 position{0.0f};         // screen pixels, y up
    Vector2 delta{0.0f};            // movement since the pointer's previous frame
    Vector2 pressPosition{0.0f};    // where the pointer went down
};

// Something pointers can hit (graphics, drag areas).
class RaycastTarget {
public:
    virtual ~RaycastTarget() = default;
    virtual bool AcceptsRaycast() const = 0;
};

class PointerClickTarget {
public:
    virtual ~PointerClickTarget() = default;
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // Released over the same target it went down on, without a drag taking it over.
    virtual void OnPointerClick(const PointerEventData&) {}
};

class PointerDragTarget {
public:
    virtual ~PointerDragTarget() = default;
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

// An event whose copies start without listeners: a template's listeners point at the
// template's objects, so a copy is wired up again by whoever made it.
template <typename... Args>
class UiEvent : public Event<Args...> {
public:
    UiEvent() = default;
    UiEvent(const UiEvent&) : Event<Args...>() {}
    UiEvent& operator=(const UiEvent&) { return *this; }
};

}  // namespace eng
