#pragma once
// A small runway scene that exercises everything the front end draws: a runway of boxes,
// the walking rig, obstacles, pickups, flowers, a cactus, a crowd, a flashing light and a
// canvas with rich text, the Coinz sprite, buttons, fills, a polyline and a clipped list.
// The demo program shows it; the front-end tests take pictures of it.

#include <memory>

#include "engine/anim/AnimationSystem.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"

namespace eng {
class Animator;
class Button;
class Camera;
class Image;
class Label;
class Light;
class UILineRenderer;
}  // namespace eng

namespace render {

struct DemoScene {
    // Declared so that they go in a safe order: the event system and input before the scene.
    eng::AnimationSystem animation;
    eng::Scene scene;
    eng::Input input;
    std::unique_ptr<eng::EventSystem> events;

    eng::Object* model = nullptr;
    eng::Animator* animator = nullptr;
    eng::Camera* camera = nullptr;
    eng::Light* sun = nullptr;
    eng::Object* canvas = nullptr;
    eng::Label* coinLabel = nullptr;
    eng::Label* feedback = nullptr;
    eng::Image* progressFill = nullptr;
    eng::Image* timer = nullptr;
    eng::UILineRenderer* gesture = nullptr;
    eng::Button* playButton = nullptr;
    eng::Button* lockedButton = nullptr;

    bool walk = true;       // the model walks the runway and jumps now and then
    bool flashes = true;    // the light flashes now and then
    double clock = 0.0;

    DemoScene() = default;
    DemoScene(const DemoScene&) = delete;
    DemoScene& operator=(const DemoScene&) = delete;
    ~DemoScene();

    // One frame of the demo's own motion, then the scene's step.
    void Step(float dt);
};

// screenWidth / screenHeight: the input's screen size until a front end sets it.
std::unique_ptr<DemoScene> BuildDemoScene(int screenWidth = 540, int screenHeight = 960);

}  // namespace render
