#include "engine/scene/Component.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace eng {

Component::~Component() = default;

SceneListId NewSceneListId() {
    static std::atomic<SceneListId> next{0};
    const SceneListId id = next.fetch_add(1);
    if (id >= kMaxSceneLists) {
        std::fprintf(stderr, "NewSceneListId: more than %u listed component kinds\n", static_cast<unsigned>(kMaxSceneLists));
        std::abort();
    }
    return id;
}

Scene& Component::scene() const { return *object_->scene(); }

const Time& Component::time() const { return object_->scene()->time(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy() && !object_->IsTemplate() && !destroyed_;
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (!object_ || object_->IsTemplate() || !object_->scene()) return;
    Scene* s = object_->scene();
    s->Relist(this);
    if (s->IsLoading() || !object_->activeInHierarchy()) return;
    if (e) {
        s->WakeComponent(this);
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

RoutineId Component::StartRoutine(Routine r) {
    if (!object_ || !object_->scene() || !object_->activeInHierarchy() || destroyed_) {
        Log::Error(Cat("Coroutine couldn't be started because the the game object '",
                       object_ ? object_->name() : std::string("?"), "' is inactive!"));
        return 0;
    }
    Scene* s = object_->scene();
    return s->routines().Start(std::move(r), this, s->time().time);
}

void Component::StopRoutine(RoutineId id) {
    if (object_ && object_->scene()) object_->scene()->routines().Stop(id);
}

void Component::StopAllRoutines() {
    if (object_ && object_->scene()) object_->scene()->routines().StopAll(this);
}

std::shared_ptr<Component> CloneMap::FindComponent(const Component* src) const {
    for (auto& [k, v] : components_)
        if (k == src) return v;
    return nullptr;
}

std::shared_ptr<Object> CloneMap::FindObject(const Object* src) const {
    for (auto& [k, v] : objects_)
        if (k == src) return v;
    return nullptr;
}

void CloneMap::AddObject(const Object* src, std::shared_ptr<Object> copy) { objects_.emplace_back(src, std::move(copy)); }

void CloneMap::AddComponent(const Component* src, std::shared_ptr<Component> copy) {
    components_.emplace_back(src, std::move(copy));
}

}  // namespace eng
