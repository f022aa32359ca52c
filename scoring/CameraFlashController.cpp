/*
 * Runs two countdowns while doingFlashes is set: one to the next flash and one to the end of the
 * current flash. Each flash raises the light, plays the camera sound and restarts one glare, and
 * fastMode chooses the intensity, the delay range and the sound's argument. Turning doingFlashes
 * off restores the light and forgets the glares, so they are searched for again at the next start.
 */
#include "scoring/CameraFlashController.h"

#include "audio/SoundController.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"

void CameraFlashController::Update() {
    eng::Light* light = directionalLight.get();
    if (!doingFlashes) {
        // Switched off in the middle of a flash: do not leave the stage lit until next time.
        if (timeUntilFlashEnds > 0.0f) {
            timeUntilFlashEnds = 0.0f;
            if (light) light->intensity = regularIntensity;
        }
        glaresFound_ = false;  // the next level has its own photographers
        return;
    }
    if (!glaresFound_) FindGlares();
    if (!light && !warnedLight_) {
        warnedLight_ = true;
        eng::Log::Warning("CameraFlashController: no light to flash");
    }
    const float dt = time().deltaTime;

    // The old flash is ended before a new one can begin, so even a flash of 0.001 seconds lasts
    // until the next Update.
    if (timeUntilFlashEnds > 0.0f) {
        timeUntilFlashEnds -= dt;
        if (timeUntilFlashEnds <= 0.0f) {
            timeUntilFlashEnds = 0.0f;
            if (light) light->intensity = regularIntensity;
        }
    }

    // At most one flash starts per Update, and a long frame's overshoot is dropped because the
    // delay is drawn afresh.
    timeUntilNextFlash -= dt;
    if (timeUntilNextFlash <= 0.0f) {
        timeUntilFlashEnds = flashDuration;
        if (fastMode) {
            if (light) light->intensity = bigFlashIntensity;
            timeUntilNextFlash = eng::RandomReal(minDelayFast, maxDelayFast);
            if (SoundController* sound = soundCont.get()) sound->Camera(1.5f);
        } else {
            if (light) light->intensity = flashIntensity;
            timeUntilNextFlash = eng::RandomReal(minDelay, maxDelay);
            if (SoundController* sound = soundCont.get()) sound->Camera(1.0f);
        }
        Glare();
    }
}

void CameraFlashController::FindGlares() {
    glaresFound_ = true;
    glares_.clear();
    nextGlare_ = 0;
    for (eng::Object* parent : scene().FindAllWithTag(glareTag))
        for (const auto& child : parent->children())
            if (auto* glare = child->GetComponent<eng::ParticleBurst>()) glares_.emplace_back(glare);
}

void CameraFlashController::Glare() {
    // Without glares the turn counter stays put and the light still flashes.
    if (glares_.empty()) return;
    // In turn, not at random: the game's random numbers stay the game's.
    if (eng::ParticleBurst* glare = glares_[nextGlare_++ % glares_.size()].get()) glare->Restart();
}

void CameraFlashController::ChangeModes(bool fast) {
    fastMode = fast;
    // Replaces a pending delay that may be up to maxDelay, so the change shows almost at once.
    if (fast) timeUntilNextFlash = 0.1f;
}
