/*
 * Turns each frame's touches and mouse position into down, up, click, drag and hover calls on UI
 * components. In the Input phase Step lets Input process the frame, cancels pointers whose touch
 * is gone, dispatches the touches, updates hover and then steps the navigation. Raycast finds the
 * topmost object under a point, and the component that gets the event is looked up from there
 * through the parents. Targets are kept as Refs between events and checked again before use, since
 * a listener may disable or destroy them.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

// One entry per scene, which For looks up. The constructor and destructor keep it current.
std::vector<std::pair<const Scene*, EventSystem*>>& Registry() {
    static std::vector<std::pair<const Scene*, EventSystem*>> registry;
    return registry;
}

bool HitsSelf(const Object& o, const UiLayout& layout, Vector2 p) {
    // One enabled component that accepts raycasts is enough. The point and the rectangle are both
    // in screen pixels.
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        auto* target = dynamic_cast<const RaycastTarget*>(c.get());
        if (target && target->AcceptsRaycast() && layout.screenRect().Contains(p)) return true;
    }
    return false;
}

// Topmost hit in o's subtree (o included), or none. Nested canvases are searched on their own.
Object* HitTest(Object& o, const UiLayout& layout, Vector2 p) {
    if (!o.activeInHierarchy()) return nullptr;
    // Checked before the children and the modal, so a group that lets pointers through removes its
    // whole subtree from the search.
    for (const CanvasGroup* g : o.GetComponents<CanvasGroup>())
        if (g->enabled() && !g->blocksRaycasts) return nullptr;
    if (const RectMask* mask = o.GetComponent<RectMask>())
        if (mask->enabled() && !layout.screenRect().Contains(p)) return nullptr;
    const auto& children = o.children();
    // Last child first, because later siblings are drawn over earlier ones. A child is tried even
    // when the point is outside its parent's rectangle, unless a RectMask stopped the search
    // above.
    for (size_t i = children.size(); i-- > 0;) {
        Object& child = *children[i];
        if (child.IsDestroyed() || child.GetComponent<Canvas>()) continue;
        if (Object* hit = HitTest(child, ChildLayout(layout, child), p)) return hit;
    }
    if (HitsSelf(o, layout, p)) return &o;
    // A modal screen takes whatever its own parts do not, so nothing behind it is reached.
    if (const Modal* modal = o.GetComponent<Modal>(); modal && modal->enabled()) return &o;
    return nullptr;
}

// Returns the nearest active and enabled component implementing T, from the hit object upward, so
// a hit on a button's text reaches the button. A button that is merely not interactable is still
// found and takes the press.
template <typename T>
Component* FindUp(Object* hit) {
    for (Object* o = hit; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<T*>(c.get())) return c.get();
    return nullptr;
}

template <typename T>
T* Live(const Ref<Component>& r) {
    Component* c = r.get();
    // A target disabled or destroyed since it was stored gets no further events.
    if (!c || !c->isActiveAndEnabled()) return nullptr;
    return dynamic_cast<T*>(c);
}

}  // namespace

EventSystem::EventSystem(Scene& scene, Input& input) : scene_(&scene), input_(&input) {
    auto& reg = Registry();
    for (auto& entry : reg) {
        if (entry.first == &scene) {
            Log::Error("EventSystem: the scene already has one; the new one replaces it");
            // The entry is pointed at the new system, so the old one's destructor, which erases
            // only entries naming itself, leaves it in place.
            scene.RemoveSystem(entry.second);
            entry.second = this;
            scene.AddSystem(this);
            return;
        }
    }
    reg.emplace_back(&scene, this);
    scene.AddSystem(this);
}

EventSystem::~EventSystem() {
    auto& reg = Registry();
    reg.erase(std::remove_if(reg.begin(), reg.end(), [this](const auto& e) { return e.second == this; }), reg.end());
    // The scene is used here through a plain pointer, so it must outlive this system.
    scene_->RemoveSystem(this);
}

EventSystem* EventSystem::For(const Scene& scene) {
    for (auto& entry : Registry())
        if (entry.first == &scene) return entry.second;
    return nullptr;
}

Object* EventSystem::Raycast(Vector2 p) const {
    std::vector<Canvas*> canvases = Canvas::Sorted(*scene_);
    for (size_t i = canvases.size(); i-- > 0;) {
        Object& root = canvases[i]->object();
        if (Object* hit = HitTest(root, canvases[i]->rootLayout(), p)) return hit;
    }
    return nullptr;
}

EventSystem::Pointer* EventSystem::Find(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

bool EventSystem::IsPointerOverUI(int fingerId) const {
    for (const Pointer& p : pointers_)
        if (p.id == fingerId) return p.overUi;
    return false;
}

// Captured is fixed when the pointer goes down, while the over-UI flag follows each later event: a
// drag that starts on a panel and leaves it stays captured. Both are false for a pointer that is
// not down.
bool EventSystem::IsPointerCaptured(int fingerId) const {
    for (const Pointer& p : pointers_)
        if (p.id == fingerId) return p.captured;
    return false;
}

void EventSystem::Dispatch(const Touch& t) {
    PointerEventData e;
    e.pointerId = t.fingerId;
    e.position = t.position;
    e.delta = t.deltaPosition;
    Pointer* ptr = Find(t.fingerId);
    Object* hit = Raycast(t.position);

    if (t.phase == TouchPhase::Began) {
        // A finger id has at most one record; a new Began for a known id starts that record
        // afresh.
        if (!ptr) {
            pointers_.push_back(Pointer{});
            ptr = &pointers_.back();
            ptr->id = t.fingerId;
        }
        *ptr = Pointer{};
        ptr->id = t.fingerId;
        ptr->pressPosition = t.position;
        ptr->overUi = hit != nullptr;
        ptr->captured = hit != nullptr;
        e.pressPosition = t.position;
        // Press and drag targets are looked up separately, so a button inside a drag area gets the
        // press while the area around it can still take the drag.
        if (Component* press = FindUp<PointerClickTarget>(hit)) ptr->press = Ref<Component>(press);
        if (Component* drag = FindUp<PointerDragTarget>(hit)) ptr->drag = Ref<Component>(drag);
        navigation_.OnPointerDown(ptr->press.get());
        if (auto* press = Live<PointerClickTarget>(ptr->press)) press->OnPointerDown(e);
        return;
    }
    if (!ptr) return;  // went down before this system saw it
    ptr->overUi = hit != nullptr;
    e.pressPosition = ptr->pressPosition;

    switch (t.phase) {
        case TouchPhase::Moved: {
            auto* drag = Live<PointerDragTarget>(ptr->drag);
            // Measured from where the pointer went down, so slow moves add up: with a threshold of
            // 10, going from (100, 100) to (106, 108) is exactly 10 and starts the drag.
            if (!ptr->dragging && drag && glm::length(t.position - ptr->pressPosition) >= dragThreshold) {
                // The drag takes over from a different press target, which gets its up event now
                // and no click later. A component that is both keeps its press.
                if (ptr->press.get() && ptr->press.get() != ptr->drag.get()) {
                    if (auto* press = Live<PointerClickTarget>(ptr->press)) press->OnPointerUp(e);
                    ptr->press.Reset();
                    ptr->eligibleForClick = false;
                }
                ptr->dragging = true;
                drag->OnBeginDrag(e);
            }
            // Also runs in the frame the drag begins. The target is looked up again because a
            // begin-drag listener may have disabled it.
            if (ptr->dragging)
                if (auto* d = Live<PointerDragTarget>(ptr->drag)) d->OnDrag(e);
            break;
        }
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            // The record is copied and removed before any listener runs, so they find the pointer
            // already gone and ptr is not used after the erase.
            Pointer done = *ptr;
            pointers_.erase(pointers_.begin() + (ptr - pointers_.data()));
            if (done.dragging)
                if (auto* d = Live<PointerDragTarget>(done.drag)) d->OnEndDrag(e);
            if (auto* press = Live<PointerClickTarget>(done.press)) {
                press->OnPointerUp(e);
                // A click needs a real end, not a cancel, over the same target that took the
                // press. Sliding off and back before lifting still counts.
                if (t.phase == TouchPhase::Ended && done.eligibleForClick && FindUp<PointerClickTarget>(hit) == done.press.get())
                    press->OnPointerClick(e);
            }
            break;
        }
        default:
            break;
    }
}

void EventSystem::UpdateHover(const std::vector<Vector2>& positions) {
    std::vector<Ref<Component>> now;
    // Each component is listed once, so two fingers on one button give it a single enter, and an
    // exit only when both have left.
    for (Vector2 p : positions)
        if (Component* c = FindUp<PointerClickTarget>(Raycast(p)))
            if (std::find(now.begin(), now.end(), Ref<Component>(c)) == now.end()) now.emplace_back(c);
    PointerEventData e;
    if (!positions.empty()) e.position = positions.front();
    // Exits go out before enters. A component disabled meanwhile gets no exit, which is why Button
    // clears its counts in OnDisable.
    for (const Ref<Component>& old : hovered_)
        if (std::find(now.begin(), now.end(), old) == now.end())
            if (auto* t = Live<PointerClickTarget>(old)) t->OnPointerExit(e);
    for (const Ref<Component>& c : now)
        if (std::find(hovered_.begin(), hovered_.end(), c) == hovered_.end())
            if (auto* t = Live<PointerClickTarget>(c)) t->OnPointerEnter(e);
    hovered_ = std::move(now);
}

void EventSystem::Step(Scene& scene, FramePhase phase) {
    if (phase != FramePhase::Input) return;
    input_->ProcessFrame(scene.time().frameCount);

    const std::vector<Touch> touches = input_->touches();  // listeners may inject more
    // Pointers whose touch vanished without an end are cancelled.
    for (size_t i = pointers_.size(); i-- > 0;) {
        const int id = pointers_[i].id;
        if (std::none_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; })) {
            Touch gone;
            gone.fingerId = id;
            gone.phase = TouchPhase::Canceled;
            gone.position = pointers_[i].pressPosition;
            Dispatch(gone);
        }
    }
    std::vector<Vector2> hover;
    bool mouseTouch = false;
    for (const Touch& t : touches) {
        Dispatch(t);
        // A lifted finger no longer hovers, so its target gets the exit in this same step.
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) hover.push_back(t.position);
        mouseTouch = mouseTouch || t.fingerId == Input::kMouseFingerId;
    }
    // A mouse that already appears as a touch is not added a second time.
    if (input_->mousePresent() && !mouseTouch) hover.push_back(input_->mousePosition());
    UpdateHover(hover);
    navigation_.Step(scene, *input_);
}

}  // namespace eng
