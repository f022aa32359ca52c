#include "engine/scene/Object.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace eng {

Object::Object(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

Object::~Object() = default;

bool Object::ParentActiveInHierarchy() const {
    if (!parent_) return true;
    return parent_->activeInHierarchy_;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (template_) return;
    UpdateActiveInHierarchy(ParentActiveInHierarchy());
}

void Object::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_ && !template_;
    if (now == activeInHierarchy_) {
        return;  // nothing below changes either
    }
    activeInHierarchy_ = now;
    if (scene_) scene_->OnObjectActiveChanged(this, now);
    auto kids = children_;  // callbacks may change the hierarchy
    for (auto& ch : kids) ch->UpdateActiveInHierarchy(now);
}

void Object::SetParent(Object* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();

    std::shared_ptr<Object> self = shared_from_this();
    auto& from = parent_ ? parent_->children_ : (template_ ? scene_->templates_ : scene_->roots_);
    from.erase(std::remove(from.begin(), from.end(), self), from.end());
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(self);
    } else {
        (template_ ? scene_->templates_ : scene_->roots_).push_back(self);
    }
    MarkSubtreeStale();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1.0f);
        SetLocalScale(Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    if (!template_) UpdateActiveInHierarchy(ParentActiveInHierarchy());
}

size_t Object::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : (template_ ? scene_->templates_ : scene_->roots_);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void Object::SetSiblingIndex(size_t index) {
    auto& list = parent_ ? parent_->children_ : (template_ ? scene_->templates_ : scene_->roots_);
    std::shared_ptr<Object> self = shared_from_this();
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    if (index > list.size()) index = list.size();
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), self);
}

void Object::SetAsLastSibling() { SetSiblingIndex(SIZE_MAX); }

Object* Object::FindDirectChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Object* Object::FindDescendant(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Object* f = c->FindDescendant(name)) return f;
    }
    return nullptr;
}

Object* Object::FindPath(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        cur = cur->FindDirectChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Object*>(cur == this ? nullptr : cur);
}

bool Object::IsChildOf(const Object* other) const {
    for (const Object* o = this; o; o = o->parent_)
        if (o == other) return true;
    return false;
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

void Object::MarkSubtreeStale() {
    worldStale_ = true;
    matrixStale_ = true;
    for (auto& ch : children_) ch->Moved();
}

void Object::RefreshWorld() const {
    if (!worldStale_) return;
    if (parent_) {
        parent_->RefreshWorld();
        worldPosition_ = parent_->TransformPoint(localPosition_);
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStale_ = false;
}

Matrix4 Object::LocalToWorld() const {
    if (matrixStale_) {
        Matrix4 m = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
        localToWorld_ = parent_ ? parent_->LocalToWorld() * m : m;
        matrixStale_ = false;
    }
    return localToWorld_;
}

Matrix4 Object::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vector3 Object::position() const {
    RefreshWorld();
    return worldPosition_;
}

Quaternion Object::rotation() const {
    RefreshWorld();
    return worldRotation_;
}

Vector3 Object::lossyScale() const {
    RefreshWorld();
    return worldScale_;
}

void Object::SetPosition(const Vector3& worldPos) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos);
}

void Object::SetRotation(const Quaternion& worldRot) {
    SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * worldRot) : worldRot);
}

void Object::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Object::TransformPoint(const Vector3& local) const {
    Vector3 p = localRotation_ * (local * localScale_) + localPosition_;
    if (!parent_) return p;
    // A point that lands on this object's own origin (a collider's zero centre) goes on up the
    // parents exactly as the object's position did: the cached one is that very value.
    if (std::memcmp(&p, &localPosition_, sizeof p) == 0) return position();
    return parent_->TransformPoint(p);
}

Vector3 Object::InverseTransformPoint(const Vector3& world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = glm::inverse(localRotation_) * (p - localPosition_);
    return Vector3(localScale_.x != 0 ? p.x / localScale_.x : p.x, localScale_.y != 0 ? p.y / localScale_.y : p.y,
                   localScale_.z != 0 ? p.z / localScale_.z : p.z);
}

Vector3 Object::TransformDirection(const Vector3& local) const { return rotation() * local; }
Vector3 Object::forward() const { return rotation() * Vector3(0, 0, 1); }
Vector3 Object::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Object::up() const { return rotation() * Vector3(0, 1, 0); }

void Object::Rotate(const Vector3& eulerDegrees) {
    SetLocalRotation(glm::normalize(localRotation_ * EulerDegrees(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z)));
}

void Object::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = glm::angleAxis(glm::radians(degrees), Normalized(axis));
    Vector3 p = position();
    SetPosition(point + q * (p - point));
    SetRotation(glm::normalize(q * rotation()));
}

void Object::LookAt(const Vector3& worldTarget, const Vector3& up) {
    Vector3 d = worldTarget - position();
    if (glm::length(d) < 1e-6f) return;
    SetRotation(LookRotation(d, up));
}

void Object::Attach(std::shared_ptr<Component> c) {
    c->object_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (template_ || !scene_) return;
    scene_->Register(raw);
    if (activeInHierarchy_ && !scene_->loading_) scene_->WakeComponent(raw);
}

}  // namespace eng
