/*
 * Keeps a list of enabled modals per scene and answers which of them is on top, what it hides and
 * what it cuts off from pointers. Registration only follows enabling and disabling; the queries
 * filter and sort the list afresh by paint order, so reordering objects needs no notice here. The
 * visibility tests rest on the same paint order, which compares canvases first and then places in
 * the hierarchy.
 */
#include "engine/ui/Modal.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace eng {
namespace {

// Each scene's enabled modals, in the order they were enabled. Main thread only.
std::vector<std::pair<const Scene*, std::vector<Modal*>>>& Registry() {
    static std::vector<std::pair<const Scene*, std::vector<Modal*>>> registry;
    return registry;
}

std::vector<Modal*>* ListOf(const Scene& scene) {
    for (auto& [s, list] : Registry())
        if (s == &scene) return &list;
    return nullptr;
}

// The nearest enabled canvas at or above the object. A disabled one is skipped, so the search goes
// on to the next canvas up.
const Object* CanvasOf(const Object& obj) {
    for (const Object* o = &obj; o; o = o->parent())
        if (const Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) return o;
    return nullptr;
}

// The chain from the canvas object down to obj (both included).
std::vector<const Object*> ChainFrom(const Object* canvas, const Object& obj) {
    std::vector<const Object*> chain;
    for (const Object* o = &obj; o; o = o->parent()) {
        chain.push_back(o);
        if (o == canvas) break;
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// The canvas's place in the sorted list. No scene, no canvas or a canvas missing from the list
// gives -1, which puts it before all ranked ones.
int CanvasRank(const Scene* scene, const Object* canvas) {
    if (!scene || !canvas) return -1;
    const std::vector<Canvas*> sorted = Canvas::Sorted(*scene);
    for (size_t i = 0; i < sorted.size(); ++i)
        if (&sorted[i]->object() == canvas) return static_cast<int>(i);
    return -1;
}

}  // namespace

const char* ToString(ModalBackdrop b) {
    switch (b) {
        case ModalBackdrop::Dim: return "Dim";
        case ModalBackdrop::Opaque: return "Opaque";
        case ModalBackdrop::Cover: return "Cover";
    }
    return "Unknown";
}

void Modal::OnEnable() {
    registeredIn_ = &scene();
    std::vector<Modal*>* list = ListOf(*registeredIn_);
    if (!list) {
        Registry().emplace_back(registeredIn_, std::vector<Modal*>{});
        // Taken only after emplace_back, which may move the entries already in the vector.
        list = &Registry().back().second;
    }
    // Enabling twice must not list the modal twice, or it would show up twice among the open ones.
    if (std::find(list->begin(), list->end(), this) == list->end()) list->push_back(this);
}

void Modal::OnDisable() {
    if (!registeredIn_) return;
    auto& reg = Registry();
    for (auto it = reg.begin(); it != reg.end(); ++it) {
        if (it->first != registeredIn_) continue;
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        // The entry goes with its last modal, so no pointer to a scene without modals stays
        // behind. This invalidates both it and list, so the loop has to end here.
        if (list.empty()) reg.erase(it);
        break;
    }
    registeredIn_ = nullptr;
}

void Modal::RemapRefs(const CloneMap& map) {
    map.Remap(cancelButton);
    map.Remap(defaultFocus);
}

std::vector<Modal*> Modal::OpenModals(const Scene& scene) {
    std::vector<Modal*> open;
    if (const std::vector<Modal*>* list = ListOf(scene))
        for (Modal* m : *list)
            // Only screens of the UI count: a modal under no canvas is never drawn.
            if (m->isActiveAndEnabled() && !m->object().IsDestroyed() && CanvasOf(m->object())) open.push_back(m);
    // Few modals are open at once; a plain sort by paint order is enough.
    std::stable_sort(open.begin(), open.end(),
                     [](const Modal* a, const Modal* b) { return PaintsBefore(a->object(), b->object()); });
    return open;
}

Modal* Modal::Topmost(const Scene& scene) {
    const std::vector<Modal*> open = OpenModals(scene);
    return open.empty() ? nullptr : open.back();
}

Modal* Modal::TopmostHiding(const Scene& scene) {
    const std::vector<Modal*> open = OpenModals(scene);
    // Walks from the topmost down. The test compares before it decrements, so index 0 is still
    // visited and an empty list ends at once.
    for (size_t i = open.size(); i-- > 0;)
        if (open[i]->hidesBehind()) return open[i];
    return nullptr;
}

bool Modal::AnyOpen(const Scene& scene) { return Topmost(scene) != nullptr; }

bool PaintsBefore(const Object& a, const Object& b) {
    if (&a == &b) return false;
    const Object* ca = CanvasOf(a);
    const Object* cb = CanvasOf(b);
    // Only the nearest canvas counts, so an object under a nested canvas is placed by that
    // canvas's rank. Two unranked canvases tie, and neither side is then before the other.
    if (ca != cb) return CanvasRank(a.scene(), ca) < CanvasRank(b.scene(), cb);
    const std::vector<const Object*> pa = ChainFrom(ca, a), pb = ChainFrom(cb, b);
    size_t i = 0;
    while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) ++i;
    if (i == pa.size()) return true;   // a is an ancestor of b
    if (i == pb.size()) return false;  // b is an ancestor of a
    if (i == 0) return pa[0] < pb[0];  // two trees under no canvas: any fixed order
    // The chains canvas, menu, ok and canvas, menu, title part at index 2, so the sibling indices
    // of ok and title decide.
    return pa[i]->GetSiblingIndex() < pb[i]->GetSiblingIndex();
}

bool IsOnShow(const Object& obj) {
    if (!obj.activeInHierarchy() || obj.IsDestroyed() || !obj.scene()) return false;
    const Modal* hiding = Modal::TopmostHiding(*obj.scene());
    if (!hiding) return true;
    // The modal's own object passes the second test whatever IsChildOf says of it, since
    // PaintsBefore is false for an object and itself.
    return obj.IsChildOf(&hiding->object()) || !PaintsBefore(obj, hiding->object());
}

bool IsBehindModal(const Object& obj) {
    if (!obj.scene()) return false;
    // Asks for the topmost modal of any backdrop, not the topmost hiding one: what lies behind a
    // Dim modal is on show and yet out of the pointer's reach.
    const Modal* top = Modal::Topmost(*obj.scene());
    if (!top) return false;
    return !obj.IsChildOf(&top->object()) && PaintsBefore(obj, top->object());
}

}  // namespace eng
