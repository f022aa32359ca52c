#pragma once
// Routes touches (the mouse is finger 0) to the UI, in the scene's input phase after the
// Input has been updated (it updates it first itself if needed).
//
// A pointer hits the topmost raycast target under it: canvases by sortingOrder, inside a
// canvas later in the hierarchy is on top (children over their parent, later siblings over
// earlier ones). Inactive objects, disabled components, subtrees under a CanvasGroup that
// does not block raycasts and points outside an ancestor's RectMask are passed over.
// From the hit object upward, the nearest PointerClickTarget takes the press and the nearest
// PointerDragTarget the drag.
// - Down: the press target gets OnPointerDown.
// - Move: once the pointer is dragThreshold pixels or more from where it went down, the
//   drag target gets OnBeginDrag and then OnDrag (and OnDrag on every later move). If the
//   press target is another component, its press is given up (OnPointerUp, no click).
// - Up: OnEndDrag if dragging; OnPointerUp; OnPointerClick if the pointer is still over the
//   same press target. Cancelled touches end drags and presses without a click.
// Hover (OnPointerEnter / OnPointerExit) follows touches and the mouse position.
// Modals (Modal.h): an object with an enabled Modal takes every pointer that nothing inside it
// or drawn above it takes, so what lies behind the topmost modal gets no pointer at all.
// Keys: after the pointers, the navigator (Navigation.h) works the topmost modal's buttons.

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/PointerEvents.h"

namespace eng {

class Input;
struct Touch;

class EventSystem : public SceneSystem {
public:
    static constexpr float kDefaultDragThreshold = 10.0f;

    EventSystem(Scene& scene, Input& input);  // destroy before the scene and the input
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem* For(const Scene& scene);

    float dragThreshold = kDefaultDragThreshold;  // pixels

    // The topmost raycast target under a screen point, or none.
    Object* Raycast(Vector2 screenPoint) const;
    // Whether the finger's touch of this frame is over a raycast target.
    bool IsPointerOverUI(int fingerId) const;
    // Whether the finger's current press or drag belongs to the UI (went down on it).
    bool IsPointerCaptured(int fingerId) const;

    // Keyboard focus and navigation of menus.
    FocusNavigator& navigation() { return navigation_; }
    const FocusNavigator& navigation() const { return navigation_; }

    void Step(Scene& scene, FramePhase phase) override;

private:
    struct Pointer {
        int id = 0;
        Vector2 pressPosition{0.0f};
        Ref<Component> press;
        Ref<Component> drag;
        bool dragging = false;
        bool eligibleForClick = true;
        bool overUi = false;
        bool captured = false;
    };
    Pointer* Find(int id);
    void Dispatch(const Touch& t);
    void UpdateHover(const std::vector<Vector2>& positions);

    Scene* scene_;
    Input* input_;
    std::vector<Pointer> pointers_;
    std::vector<Ref<Component>> hovered_;
    FocusNavigator navigation_;
};

}  // namespace eng
