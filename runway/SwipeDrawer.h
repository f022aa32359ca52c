#pragma once
// Optional diagnostic listener: for every swipe, a two-point line between the world points of
// its start and end positions, zOffset in front of the main camera.

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "runway/SwipeData.h"

namespace eng {
class Camera;
class Object;
}  // namespace eng

class SwipeDrawer : public eng::Component {
public:
    float zOffset = 10.0f;          // depth in front of the camera; set in the scene
    eng::Ref<eng::Camera> mainCamera;
    eng::Ref<eng::Object> line;     // the object that shows the line
    float lineWidth = 0.05f;        // world units; line is a thin bar scaled along its local z
    eng::Vector3 lineStart{0.0f};   // world point of the last swipe's StartPosition
    eng::Vector3 lineEnd{0.0f};     // world point of the last swipe's EndPosition

    // --- Swipe input (SwipeDrawer.cpp) ---
    void OnEnable() override;   // subscribes to SwipeDetector::OnSwipe
    void OnDisable() override;  // unsubscribes
    void OnSwipe(const SwipeData& data);

    eng::Event<SwipeData>::Token swipeToken = 0;  // of the OnSwipe subscription
};
