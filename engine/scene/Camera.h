#pragma once
// A perspective camera looking along its object's +z. The front end renders from the
// active cameras in depth order; the game projects world points to screen pixels (y up).

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace eng {

class Camera : public Component {
public:
    CW_CLONEABLE(Camera)
    CW_SCENE_LISTED(Camera)
    Camera() { JoinSceneList(SceneListId()); }

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    int depth = 0;               // higher draws later (on top)
    uint32_t cullingMask = 0xFFFFFFFFu;  // layers this camera draws
    Vector4 backgroundColor{0.2f, 0.2f, 0.25f, 1.0f};
    bool clearColor = true;      // false: only clears depth (overlay camera)
    Vector4 viewportRect{0, 0, 1, 1};  // x, y, w, h as fractions of the screen

    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix(float aspect) const;
    // Pixel position (x right, y up, origin bottom-left) and z = distance along the view axis
    // (negative when behind the camera).
    Vector3 WorldToScreenPoint(const Vector3& world, float screenWidth, float screenHeight) const;
    // A ray from the camera through a pixel: returns the world direction (normalised).
    Vector3 ScreenPointToRayDirection(const Vector2& pixel, float screenWidth, float screenHeight) const;
};

}  // namespace eng
