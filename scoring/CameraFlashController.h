#pragma once
// The photographers' flashes: pulses a light at random intervals, faster after a good pose, and
// at each flash restarts the glare (a ParticleBurst) of one of the photographers' cameras: the
// children of the objects tagged glareTag in the level on show, taken in turn. A restart only
// sets the glare's start time, so the headless game spends nothing on the picture.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Light;
class ParticleBurst;
}  // namespace eng

class SoundController;

class CameraFlashController : public eng::Component {
public:
    eng::Ref<eng::Light> directionalLight;
    eng::Ref<SoundController> soundCont;  // for the shutter sound
    float minDelay = 0.3f;  // seconds between flashes, normal mode
    float maxDelay = 3.0f;
    float minDelayFast = 0.2f;  // seconds between flashes, fast mode
    float maxDelayFast = 0.6f;
    float flashDuration = 0.001f;  // seconds
    float regularIntensity = 1.0f;
    float flashIntensity = 2.0f;
    float bigFlashIntensity = 2.0f;
    bool doingFlashes = false;
    bool fastMode = false;
    float timeUntilFlashEnds = 0.0f;
    float timeUntilNextFlash = 0.0f;
    std::string glareTag = "FlashGlare";  // parents of the cameras' glares, found when the flashes start

    // --- Feedback and crowd effects (CameraFlashController.cpp) ---
    void Update() override;
    void ChangeModes(bool fast);

private:
    void FindGlares();
    void Glare();

    bool warnedLight_ = false;
    bool glaresFound_ = false;
    std::vector<eng::Ref<eng::ParticleBurst>> glares_;
    size_t nextGlare_ = 0;
};
