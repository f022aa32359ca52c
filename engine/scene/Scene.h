#pragma once
// The running scene: objects, templates, frame timing, deferred routines, the main-thread
// queue and the systems (physics, animation, audio, input) that take part in each frame.
//
// Frame order (Step): time -> main-thread callbacks -> input systems -> Start of new
// components -> Update -> routines -> physics systems -> LateUpdate -> animation systems ->
// end-of-frame routines -> destruction.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
    template <typename T>
    T* FindFirstOfType() const {
        for (Component* c : components_)
            if (c && !c->destroyed_ && c->isActiveAndEnabled())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindAllOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && !c->destroyed_ && (includeInactive || c->isActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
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
