#pragma once
// The running scene: objects, templates, frame timing, deferred routines, the main-thread
// queue and the systems (physics, animation, audio, input) that take part in each frame.
//
// Frame order (Step): time -> main-thread callbacks -> input systems -> Start of new
// components -> Update -> routines -> physics systems -> LateUpdate -> animation systems ->
// end-of-frame routines -> destruction.
//
// Start, Update and LateUpdate walk lists the scene keeps as components are created, enabled,
// disabled and destroyed (in creation order), never the whole scene; so do FindAllOfType and
// FindFirstOfType for the kinds that declare CW_SCENE_LISTED (see Component.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace eng {

enum class FramePhase { Input, Physics, Animation, Audio };

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void Step(Scene& scene, FramePhase phase) = 0;
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // --- building ---
    // While loading, no lifecycle calls are made; FinishLoading wakes every active component
    // in creation order (Awake, then OnEnable).
    void BeginLoading() { loading_ = true; }
    void FinishLoading();
    bool IsLoading() const { return loading_; }

    Object& CreateObject(std::string name, Object* parent = nullptr);
    // A detached template: never updated, never found; copied with Instantiate.
    Object& CreateTemplate(std::string name);
    Object& CreateTemplateChild(std::string name, Object& templateParent);
    // Deep copy (with components) under parent at a world position and rotation.
    Object& Instantiate(const Object& original, Object* parent, const Vector3& position, const Quaternion& rotation);
    // Deep copy keeping the original's local transform.
    Object& Instantiate(const Object& original, Object* parent = nullptr);

    // Marks for destruction at the end of the frame (children too).
    void Destroy(Object* obj);
    void Destroy(Component* c);
    // Destroys now (tests, tear-down).
    void DestroyImmediate(Object* obj);

    // --- finding ---
    // First active object with the name, depth first, each object before its children.
    Object* Find(std::string_view name) const;
    // The same, active or not.
    Object* FindIncludingInactive(std::string_view name) const;
    std::vector<Object*> FindAllWithTag(std::string_view tag) const;  // active objects
    // Active and enabled components of a type, in creation order.
    template <typename T>
    T* FindFirstOfType() const {
        const bool listed = kListed<T>;
        for (Component* c : Candidates<T>(false))
            if (c && !c->destroyed_ && c->isActiveAndEnabled())
                if (T* t = Cast<T>(c, listed)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindAllOfType(bool includeInactive = false) const {
        const bool listed = kListed<T> && !includeInactive;
        std::vector<T*> out;
        for (Component* c : Candidates<T>(includeInactive))
            if (c && !c->destroyed_ && (includeInactive || c->isActiveAndEnabled()))
                if (T* t = Cast<T>(c, listed)) out.push_back(t);
        return out;
    }
    const std::vector<std::shared_ptr<Object>>& roots() const { return roots_; }

    // --- running ---
    void Step(float realDeltaSeconds = 0.0f);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    RoutineRunner& routines() { return routines_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    void AddSystem(SceneSystem* system);     // not owned; keep it alive as long as the scene
    void RemoveSystem(SceneSystem* system);
    size_t ComponentCount() const;

private:
    friend class Object;
    friend class Component;

    // Components by creation order, with a count of changes so a walk can go on after one.
    struct ComponentList {
        std::vector<Component*> items;
        uint64_t version = 0;
        void Insert(Component* c);
        void Erase(Component* c);
    };
    static constexpr uint32_t kStartList = 0, kUpdateList = 1, kLateList = 2;

    template <typename T>
    static constexpr bool kListed = requires { typename T::SceneListed; };
    template <typename T>
    const std::vector<Component*>& Candidates(bool includeInactive) const {
        if constexpr (kListed<T>) {
            if (!includeInactive) return lists_[Component::kFirstKindBit + T::SceneListId()].items;
        }
        return components_;
    }
    // fromList: c comes from T's own list, so it is a T when T is the listed kind itself.
    template <typename T>
    static T* Cast(Component* c, bool fromList) {
        if constexpr (kListed<T>) {
            if constexpr (std::is_same_v<typename T::SceneListed, T>)
                if (fromList) return static_cast<T*>(c);
        }
        return dynamic_cast<T*>(c);
    }
    // Puts c into exactly the lists its state calls for.
    void Relist(Component* c);
    void Unlist(Component* c);
    // Calls fn for each member of list created before limit, in creation order, also when fn
    // changes the list.
    template <typename Fn>
    void Walk(ComponentList& list, size_t limit, Fn fn);

    void Register(Component* c);
    void Unregister(Component* c);
    void WakeComponent(Component* c);      // Awake (once) + OnEnable when active and enabled
    void SetComponentActive(Component* c, bool nowActive);
    void OnObjectActiveChanged(Object* o, bool nowActive);
    void ProcessDestroyQueue();
    void DestroyNow(Object* obj);
    void FinalizeComponent(Component* c);
    std::shared_ptr<Object> CloneTree(const Object& src, Scene* scene, CloneMap& map);
    void RunPhase(FramePhase p);

    std::vector<std::shared_ptr<Object>> roots_;
    std::vector<std::shared_ptr<Object>> templates_;
    std::vector<Component*> components_;  // creation order; nulls compacted at end of frame
    ComponentList lists_[Component::kFirstKindBit + kMaxSceneLists];
    std::vector<std::weak_ptr<Object>> destroyQueue_;
    std::vector<std::weak_ptr<Component>> destroyComponentQueue_;
    std::vector<SceneSystem*> systems_;
    size_t nextOrder_ = 0;
    bool loading_ = false;
    bool dirtyComponents_ = false;
    Time time_;
    RoutineRunner routines_;
    MainThreadQueue mainThread_;
};

}  // namespace eng
