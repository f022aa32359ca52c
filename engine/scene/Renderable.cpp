#include "engine/scene/Renderable.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstddef>
#include <type_traits>
#include <unordered_map>

#include "engine/scene/Scene.h"

namespace eng {

namespace {

std::unordered_map<const Scene*, RenderList>& Lists() {
    static std::unordered_map<const Scene*, RenderList> lists;
    return lists;
}

}  // namespace

const RenderList& RenderList::Of(const Scene& scene) { return Lists()[&scene]; }

template <typename T>
void RenderList::Add(std::vector<T*> RenderList::*list, T* item) {
    RenderListSlot& slot = item->slot_;
    if (slot.scene_) return;
    const Scene* scene = &item->scene();
    std::vector<T*>& v = Lists()[scene].*list;
    slot.scene_ = scene;
    slot.index_ = v.size();
    v.push_back(item);
}

template <typename T>
void RenderList::Remove(std::vector<T*> RenderList::*list, T* item) {
    RenderListSlot& slot = item->slot_;
    if (!slot.scene_) return;
    std::vector<T*>& v = Lists()[slot.scene_].*list;
    if (slot.index_ < v.size() && v[slot.index_] == item) {
        if constexpr (std::is_same_v<T, Light>) {
            // Lights keep the order they came in: the first directional one is the sun.
            v.erase(v.begin() + std::ptrdiff_t(slot.index_));
            for (size_t i = slot.index_; i < v.size(); ++i) v[i]->slot_.index_ = i;
        } else {
            T* last = v.back();
            v[slot.index_] = last;
            last->slot_.index_ = slot.index_;
            v.pop_back();
        }
    }
    slot.scene_ = nullptr;
}

MeshRenderer::~MeshRenderer() { RenderList::Remove(&RenderList::meshes, this); }
void MeshRenderer::OnEnable() { RenderList::Add(&RenderList::meshes, this); }
void MeshRenderer::OnDisable() { RenderList::Remove(&RenderList::meshes, this); }

MeshBatch::~MeshBatch() { RenderList::Remove(&RenderList::batches, this); }
void MeshBatch::OnEnable() { RenderList::Add(&RenderList::batches, this); }
void MeshBatch::OnDisable() { RenderList::Remove(&RenderList::batches, this); }

void MeshBatch::Add(const Vector3& position, const Vector3& size, const Vector4& color, float yawDegrees) {
    Matrix4 m = glm::translate(Matrix4(1.0f), position);
    if (yawDegrees != 0.0f) m = glm::rotate(m, glm::radians(yawDegrees), Vector3(0.0f, 1.0f, 0.0f));
    instances.push_back({glm::scale(m, size), color});
}

ParticleBurst::~ParticleBurst() { RenderList::Remove(&RenderList::bursts, this); }
void ParticleBurst::OnEnable() {
    startTime_ = scene().time().time;
    restarted_ = false;
    RenderList::Add(&RenderList::bursts, this);
}
void ParticleBurst::Restart() {
    startTime_ = scene().time().time;
    restarted_ = true;
}
void ParticleBurst::OnDisable() { RenderList::Remove(&RenderList::bursts, this); }

Light::~Light() { RenderList::Remove(&RenderList::lights, this); }
void Light::OnEnable() { RenderList::Add(&RenderList::lights, this); }
void Light::OnDisable() { RenderList::Remove(&RenderList::lights, this); }

}  // namespace eng
