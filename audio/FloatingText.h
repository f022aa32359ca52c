#pragma once
// A floating feedback text: a UI label on a screen canvas that stands over a point in the
// world (its own object's position), seen through a camera, rising and fading out until its
// self-destruct removes it. The copies live under a canvas so the interface draws them.
//
// The texts under one parent make a stack: the newest stands over its point, each older one is
// pushed up clear of the one below it, and every one is kept inside the screen, below its top
// margin (where the HUD is); a text pushed out at the top fades out at once (the newer ones
// replace it). Laid out once per frame, by whichever text of the stack steps first.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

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
    float gap = 6.0f;              // pixels between stacked texts
    float topMargin = 0.25f;       // share of the screen's height at the top left to the HUD

    float age() const { return age_; }
    // Where the text was put this frame (pixels, y up); empty before its first layout or while
    // its point is behind the camera.
    eng::Rect screenRect() const { return shown_; }

    void Awake() override;       // hidden until first placed
    void LateUpdate() override;  // rise, fade, and the stack's layout

    // The floating-text template: a rect with a child "Text" label, removed after lifetime.
    static eng::Object& BuildTemplate(eng::Scene& scene, eng::Camera* camera, float lifetime = 1.5f);

    // Places the stack of texts under parent (pixels on a screen of the given size). Pure layout:
    // each entry's wanted centre and size in, its centre out; an entry that does not fit below
    // the top comes back with fits = false.
    struct Slot {
        eng::Vector2 wanted{0.0f};
        eng::Vector2 size{0.0f};
        eng::Vector2 centre{0.0f};
        bool fits = true;
    };
    // slots newest first; texts stay below `top` (pixels from the bottom).
    static void Stack(std::vector<Slot>& slots, eng::Vector2 screen, float top, float gap);

private:
    void LayOutStack();
    const eng::Camera* Camera() const;

    float age_ = 0.0f;
    eng::Rect shown_;
    int64_t laidOutFrame_ = -1;
};
