#pragma once
// Behaviour attached to an Object. The scene calls, in the usual game-engine order:
// Awake (once, when the object is first active), OnEnable / OnDisable (each time the
// component becomes active and enabled, or stops being so), Start (once, before its first
// Update), Update and LateUpdate (every frame while active and enabled), OnDestroy.
// Physics reports contacts and triggers of the object's colliders.
//
// The scene steps only what needs it: a component whose type leaves Update (or LateUpdate)
// as it is here leaves the scene's per-frame list after its first call. A kind of component
// that a system reads every frame (animators, audio sources, canvases, renderers) declares
// CW_SCENE_LISTED and joins its list in its constructor, so the scene keeps its active,
// enabled members in creation order and the system never scans the scene:
//   class Animator : public Component { public: CW_SCENE_LISTED(Animator) Animator() { JoinSceneList(SceneListId()); } };
//   for (Animator* a : scene.FindAllOfType<Animator>()) ...   // reads the list

#include <cstdint>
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

// A scene list of one kind of component; see CW_SCENE_LISTED.
using SceneListId = uint32_t;
inline constexpr SceneListId kMaxSceneLists = 24;
// A new id for each listed kind (at most kMaxSceneLists; more is a programming fault and aborts).
SceneListId NewSceneListId();

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    // Copies configuration only; the copy is not attached to anything yet.
    Component(const Component& other)
        : std::enable_shared_from_this<Component>(), enabled_(other.enabled_), kinds_(other.kinds_) {}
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
    // The defaults do nothing and tell the scene so: it stops calling them (so an override never
    // calls these).
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    std::shared_ptr<Component> SelfPtr() { return shared_from_this(); }

protected:
    // In every constructor of a listed kind (copies keep what the original joined).
    void JoinSceneList(SceneListId id) { kinds_ |= uint32_t{1} << (id + kFirstKindBit); }

private:
    friend class Object;
    friend class Scene;

    static constexpr SceneListId kFirstKindBit = 3;  // bits 0-2: the scene's start, update and late lists

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;
    bool registered_ = false;    // in the scene's creation-order list
    bool noUpdate_ = false;      // its type has no Update of its own
    bool noLateUpdate_ = false;  // nor LateUpdate
    uint32_t kinds_ = 0;         // the listed kinds it belongs to (bits from kFirstKindBit)
    uint32_t listedIn_ = 0;      // the scene lists that hold it now
    size_t order_ = 0;  // creation order in the scene
};

// Declares a kind of component the scene lists while active and enabled (see above).
#define CW_SCENE_LISTED(Type)                                                    \
    using SceneListed = Type;                                                    \
    static ::eng::SceneListId SceneListId() {                                    \
        static const ::eng::SceneListId id = ::eng::NewSceneListId();            \
        return id;                                                               \
    }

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
