/*
 * Keeps, per scene, the ordered lists of enabled colliders and bodies that the physics step reads.
 * Each item remembers its list index in its own PhysicsRegistration, so removal clears one slot
 * without a search. The holes are closed when Snapshot next copies the lists, and the items that
 * move get new indices then. One mutex guards the map of all scenes.
 */
#include "engine/physics/PhysicsRegistry.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"

namespace eng {

namespace {

// Removed entries become null and are squeezed out at the next snapshot, so the order
// of the others never changes.
template <typename T>
struct List {
    std::vector<T*> items;
    // Non-null entries in items; equal to items.size() when there are no holes.
    size_t live = 0;
};

struct SceneLists {
    List<Collider> colliders;
    List<Rigidbody> bodies;
};

std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}

std::unordered_map<const Scene*, SceneLists>& Registry() {
    static auto* map = new std::unordered_map<const Scene*, SceneLists>();  // never destroyed: used at exit
    return *map;
}

// The second argument is used only for its type, to pick the list.
List<Collider>& Of(SceneLists& s, Collider*) { return s.colliders; }
List<Rigidbody>& Of(SceneLists& s, Rigidbody*) { return s.bodies; }

template <typename T>
void AddItem(T* item, PhysicsRegistration& reg) {
    // An item already registered stays where it is, so a second Add cannot create a duplicate.
    if (reg.scene || !item->gameObject() || !item->gameObject()->scene()) return;
    const Scene* scene = item->gameObject()->scene();
    std::lock_guard lock(RegistryMutex());
    List<T>& list = Of(Registry()[scene], item);
    reg.scene = scene;
    reg.slot = list.items.size();
    list.items.push_back(item);
    ++list.live;
}

template <typename T>
void RemoveItem(T* item, PhysicsRegistration& reg) {
    if (!reg.scene) return;
    std::lock_guard lock(RegistryMutex());
    auto& map = Registry();
    auto it = map.find(reg.scene);
    reg.scene = nullptr;
    if (it == map.end()) return;
    List<T>& list = Of(it->second, item);
    if (reg.slot < list.items.size() && list.items[reg.slot] == item) {
        list.items[reg.slot] = nullptr;
        --list.live;
    }
    // The entry goes with its last live item, holes included; the next Add starts again at slot 0.
    if (it->second.colliders.live == 0 && it->second.bodies.live == 0) map.erase(it);
}

template <typename T, typename Slot>
void Compact(List<T>& list, std::vector<T*>& out, Slot slotOf) {
    // Slides live items down over the holes in order: {A, null, C} becomes {A, C} and C's slot
    // changes from 2 to 1, which its later removal relies on.
    if (list.live != list.items.size()) {
        size_t j = 0;
        for (T* p : list.items) {
            if (!p) continue;
            slotOf(p) = j;
            list.items[j++] = p;
        }
        list.items.resize(j);
    }
    out.assign(list.items.begin(), list.items.end());
}

}  // namespace

void PhysicsRegistry::Add(Collider* c) { AddItem(c, c->registration_); }
void PhysicsRegistry::Remove(Collider* c) { RemoveItem(c, c->registration_); }
void PhysicsRegistry::Add(Rigidbody* b) { AddItem(b, b->registration_); }
void PhysicsRegistry::Remove(Rigidbody* b) { RemoveItem(b, b->registration_); }

void PhysicsRegistry::Snapshot(const Scene* scene, std::vector<Collider*>& colliders,
                               std::vector<Rigidbody*>& bodies) {
    colliders.clear();
    bodies.clear();
    std::lock_guard lock(RegistryMutex());
    auto& map = Registry();
    auto it = map.find(scene);
    if (it == map.end()) return;
    Compact(it->second.colliders, colliders, [](Collider* c) -> size_t& { return c->registration_.slot; });
    Compact(it->second.bodies, bodies, [](Rigidbody* b) -> size_t& { return b->registration_.slot; });
}

}  // namespace eng
