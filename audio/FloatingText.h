#pragma once
// A floating feedback text: a UI label on a screen canvas that stands over a point in the
// world (its own object's position), seen through a camera, rising and fading out until its
// self-destruct removes it. The copies live under a canvas so the interface draws them.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Camera;
class Object;
class Scene;
}  // namespace eng

class FloatingText : public eng::Component {
public:
    CW_CLONEABLE(FloatingText)

    eng::Ref<eng::Camera> camera;  // none: the first active camera of the scene
    float riseSpeed = 0.6f;        // world units per second
    float lifetime = 1.5f;         // seconds; the last fadeTime of them fade out
    float fadeTime = 0.5f;

    float age() const { return age_; }

    void Awake() override;       // hidden until first placed
    void LateUpdate() override;  // rise, follow the camera, fade

    // The floating-text template: a rect with a child "Text" label, removed after lifetime.
    static eng::Object& BuildTemplate(eng::Scene& scene, eng::Camera* camera, float lifetime = 1.5f);

private:
    float age_ = 0.0f;
};
