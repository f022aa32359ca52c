#pragma once
// Behaviour attached to an Object. The scene calls, in the usual game-engine order:
// Awake (once, when the object is first active), OnEnable / OnDisable (each time the
// component becomes active and enabled, or stops being so), Start (once, before its first
// Update), Update and LateUpdate (every frame while active and enabled), OnDestroy.
// Physics reports contacts and triggers of the object's colliders.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/scene/Ref.h"

namespace eng {

class Object;
class Scene;
class CloneMap;
class Collider;
struct Collision;
struct Time;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    // Copies configuration only; the copy is not attached to anything yet.
    Component(const Component& other) : std::enable_shared_from_this<Component>(), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object* gameObject() const { return object_; }
    Object& object() const { return *object_; }
    Scene& scene() const;
    const Time& time() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed_; }

    // Deferred routines owned by this component; they stop when it is destroyed or its
    // object becomes inactive.
    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Copy for templates. Components that live in templates define it (CW_CLONEABLE);
    // the default cannot be copied and Instantiate skips it with an error line.
    virtual std::shared_ptr<Component> Clone() const { return nullptr; }
    // After a copy, point references into the copied tree at the copies.
    virtual void RemapRefs(const CloneMap&) {}
    virtual const char* TypeName() const { return "Component"; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    std::shared_ptr<Component> SelfPtr() { return shared_from_this(); }

private:
    friend class Object;
    friend class Scene;

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;
    size_t order_ = 0;  // creation order in the scene
};

// Declares Clone() for a component that is copied with its templates.
#define CW_CLONEABLE(Type)                                                       \
    std::shared_ptr<::eng::Component> Clone() const override {                   \
        return std::make_shared<Type>(*this);                                    \
    }                                                                            \
    const char* TypeName() const override { return #Type; }

// Maps objects and components of a template to their copies.
class CloneMap {
public:
    template <typename T>
    void Remap(Ref<T>& r) const {
        T* p = r.get();
        if (!p) return;
        if constexpr (std::is_base_of_v<Component, T>) {
            if (auto c = FindComponent(p)) r = Ref<T>(std::static_pointer_cast<T>(c));
        } else {
            if (auto o = FindObject(p)) r = Ref<T>(o);
        }
    }
    std::shared_ptr<Component> FindComponent(const Component* src) const;
    std::shared_ptr<Object> FindObject(const Object* src) const;

    void AddObject(const Object* src, std::shared_ptr<Object> copy);
    void AddComponent(const Component* src, std::shared_ptr<Component> copy);

private:
    std::vector<std::pair<const Object*, std::shared_ptr<Object>>> objects_;
    std::vector<std::pair<const Component*, std::shared_ptr<Component>>> components_;
};

}  // namespace eng
