/*
 * Builds batch instance matrices and stamps particle bursts with the scene time from which their
 * age is worked out.
 */
#include "engine/scene/Renderable.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Scene.h"

namespace eng {

void MeshBatch::Add(const Vector3& position, const Vector3& size, const Vector4& color, float yawDegrees) {
    Matrix4 m = glm::translate(Matrix4(1.0f), position);
    if (yawDegrees != 0.0f) m = glm::rotate(m, glm::radians(yawDegrees), Vector3(0.0f, 1.0f, 0.0f));
    // Size acts first, along the mesh's own axes, then yaw, then position.
    instances.push_back({glm::scale(m, size), color});
}

void ParticleBurst::OnEnable() {
    startTime_ = scene().time().time;
    restarted_ = false;
}
void ParticleBurst::Restart() {
    startTime_ = scene().time().time;
    restarted_ = true;
}

}  // namespace eng
