#include "engine/scene/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Object.h"

namespace eng {

// The world is left-handed (+x right, +y up, +z forward); the view flips z for OpenGL.
Matrix4 Camera::ViewMatrix() const {
    const Object& o = object();
    Matrix4 worldToCam = glm::inverse(glm::translate(Matrix4(1.0f), o.position()) * glm::mat4_cast(o.rotation()));
    Matrix4 flip = glm::scale(Matrix4(1.0f), Vector3(1, 1, -1));
    return flip * worldToCam;
}

Matrix4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world, float screenWidth, float screenHeight) const {
    const Object& o = object();
    Vector3 local = glm::inverse(o.rotation()) * (world - o.position());  // camera space, +z forward
    float vw = screenWidth * viewportRect.z, vh = screenHeight * viewportRect.w;
    float aspect = vh > 0 ? vw / vh : 1.0f;
    float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    float z = local.z;
    float dz = std::abs(z) < 1e-6f ? 1e-6f : z;
    float ndcX = local.x / (dz * t * aspect);
    float ndcY = local.y / (dz * t);
    float px = screenWidth * viewportRect.x + (ndcX * 0.5f + 0.5f) * vw;
    float py = screenHeight * viewportRect.y + (ndcY * 0.5f + 0.5f) * vh;
    return Vector3(px, py, z);
}

Vector3 Camera::ScreenPointToRayDirection(const Vector2& pixel, float screenWidth, float screenHeight) const {
    float vw = screenWidth * viewportRect.z, vh = screenHeight * viewportRect.w;
    float aspect = vh > 0 ? vw / vh : 1.0f;
    float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    float ndcX = ((pixel.x - screenWidth * viewportRect.x) / vw) * 2.0f - 1.0f;
    float ndcY = ((pixel.y - screenHeight * viewportRect.y) / vh) * 2.0f - 1.0f;
    Vector3 dir(ndcX * t * aspect, ndcY * t, 1.0f);
    return Normalized(object().rotation() * dir);
}

}  // namespace eng
