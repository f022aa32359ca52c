#pragma once
// A scene object: name, tag, layer, own active flag, parent and ordered children,
// a transform (local position, rotation, scale) and components.
//
// World position, rotation, scale and matrix are kept until the object or one of its
// ancestors moves (or the parent changes); they are worked out exactly as a walk up the
// parents would, so a cached value is the very same number. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace eng {

class Component;
class Scene;

class Object : public std::enable_shared_from_this<Object> {
public:
    Object(Scene* scene, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // --- identity ---
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }
    Scene* scene() const { return scene_; }
    bool IsTemplate() const { return template_; }
    bool IsDestroyed() const { return destroyed_; }  // Destroy was called (removed at the end of the frame)

    // --- activation ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // --- hierarchy ---
    Object* parent() const { return parent_; }
    void SetParent(Object* newParent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Object* GetChild(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::shared_ptr<Object>>& children() const { return children_; }
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    // Direct child by name.
    Object* FindDirectChild(std::string_view name) const;
    // Descendant by name, depth first, object before its children (self excluded), active or not.
    Object* FindDescendant(std::string_view name) const;
    // Path of direct child names separated by '/', like "Panel/Title".
    Object* FindPath(std::string_view path) const;
    bool IsChildOf(const Object* other) const;  // self or a descendant of other
    Object* root();

    // --- transform ---
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        Moved();
    }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = q;
        Moved();
    }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        Moved();
    }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& worldPos);
    void SetRotation(const Quaternion& worldRot);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Matrix4 LocalToWorld() const;
    Matrix4 WorldToLocal() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;  // rotation only
    Vector3 forward() const;  // +z of the object in the world
    Vector3 right() const;
    Vector3 up() const;
    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const Vector3& eulerDegrees);  // about own axes
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3(0, 1, 0));

    // --- components ---
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Self first, then descendants depth first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !template_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    std::shared_ptr<Object> SelfPtr() { return shared_from_this(); }

private:
    friend class Scene;
    friend class Component;

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !template_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }

    void Attach(std::shared_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);
    bool ParentActiveInHierarchy() const;
    // The world values of this object and every descendant are out of date. A clean object's
    // parent is always clean, so a subtree whose root is already stale is stale throughout.
    void Moved() {
        if (worldStale_ && matrixStale_) return;
        MarkSubtreeStale();
    }
    void MarkSubtreeStale();
    void RefreshWorld() const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool template_ = false;   // a detached template (not part of the running scene)
    bool destroyed_ = false;
    Object* parent_ = nullptr;
    std::vector<std::shared_ptr<Object>> children_;
    std::vector<std::shared_ptr<Component>> components_;

    Vector3 localPosition_{0.0f};
    Quaternion localRotation_ = kIdentityRotation;
    Vector3 localScale_{1.0f};

    mutable bool worldStale_ = true;   // worldPosition_, worldRotation_, worldScale_
    mutable bool matrixStale_ = true;  // localToWorld_
    mutable Vector3 worldPosition_{0.0f};
    mutable Quaternion worldRotation_ = kIdentityRotation;
    mutable Vector3 worldScale_{1.0f};
    mutable Matrix4 localToWorld_{1.0f};
};

}  // namespace eng
