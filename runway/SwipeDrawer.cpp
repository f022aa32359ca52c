/*
 * Listens to SwipeDetector::OnSwipe while enabled and stretches a bar between the two reported
 * positions. Each pixel is turned into a world point at depth zOffset, then the bar is centred,
 * turned and scaled to join them. Without a camera the event is ignored.
 */
#include "runway/SwipeDrawer.h"

#include <glm/geometric.hpp>

#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "runway/SwipeDetector.h"

namespace {

// The world point zOffset in front of the camera (along its view axis) under a screen pixel.
eng::Vector3 ScreenToWorld(const eng::Camera& camera, const eng::Vector2& pixel, eng::Vector2 screen, float depth) {
    const eng::Object& cam = camera.object();
    const eng::Vector3 dir = camera.ScreenPointToRayDirection(pixel, screen.x, screen.y);
    const float along = glm::dot(dir, cam.forward());
    // A ray not pointing forward never reaches that depth, and dividing by zero or less would fail
    // or land behind the camera.
    if (along <= 0.0f) return cam.position() + cam.forward() * depth;
    // Depth counts along the view axis, not the ray: with along 0.8 and depth 10, the point lies
    // 12.5 along the ray.
    return cam.position() + dir * (depth / along);
}

}  // namespace

void SwipeDrawer::OnEnable() {
    // A token of 0 means not subscribed, so repeated enabling adds no second handler.
    if (swipeToken != 0) return;
    swipeToken = SwipeDetector::OnSwipe.Subscribe([this](SwipeData data) { OnSwipe(data); });
}

void SwipeDrawer::OnDisable() {
    if (swipeToken == 0) return;
    SwipeDetector::OnSwipe.Unsubscribe(swipeToken);
    swipeToken = 0;
}

void SwipeDrawer::OnSwipe(const SwipeData& data) {
    const eng::Camera* camera = mainCamera.get();
    if (!camera) return;
    const eng::Input* input = eng::Input::For(scene());
    const eng::Vector2 screen = input ? input->screenSize()
                                      : eng::Vector2(float(eng::Input::kDefaultScreenWidth),
                                                     float(eng::Input::kDefaultScreenHeight));
    lineStart = ScreenToWorld(*camera, data.StartPosition, screen, zOffset);
    lineEnd = ScreenToWorld(*camera, data.EndPosition, screen, zOffset);

    eng::Object* bar = line.get();
    if (!bar) return;
    const eng::Vector3 span = lineStart - lineEnd;
    bar->SetPositionAndRotation((lineStart + lineEnd) * 0.5f, eng::LookRotation(span));
    bar->SetLocalScale(eng::Vector3(lineWidth, lineWidth, glm::length(span)));
}
