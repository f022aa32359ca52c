/*
 * Offers the runner an item to catch and sees it through to a catch or a miss. SpawnCatchable
 * picks a visible place and starts the window that Update counts down. DoCatch switches Update to
 * flying the item towards the model, which goes on until DidCatch plays the result and removes the
 * item. If the window runs out first, OnTimeElapsed reports the miss instead.
 */
#include "runway/CatchableController.h"

#include <cmath>

#include "audio/SoundController.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/GameController.h"
#include "runway/PlayerController.h"
#include "runway/RunwayCamera.h"

namespace {

// Stands for "nothing found yet" in the search for a place; an emitter has to score below it to be
// chosen.
constexpr float kNoPlace = 999.0f;
constexpr float kOfferDistance = 1.5f;  // the item is shown this far from the model, or as near as can be
const eng::Vector3 kCatchHeight(0.0f, 0.5f, 0.0f);

}  // namespace

void CatchableController::Update() {
    GameController* gc = gameCont.get();
    // Falling back to 1 also keeps the division of the catch time below away from zero.
    const float gameSpeed = gc && gc->gameSpeed > 0.0f ? gc->gameSpeed : 1.0f;
    if (doingCatch) {
        eng::Object* item = catchable.get();
        if (!item) {
            // Leaves flight mode, so a vanished item is logged once and not in each frame.
            doingCatch = false;
            eng::Log::Error("doingCatch but catchable was null");
            return;
        }
        const eng::Object* model = gc ? gc->player.get() : nullptr;
        if (!model) return;
        // A fixed step per frame, not scaled by the frame time: the item arrives at once.
        item->SetPosition(eng::MoveTowards(item->position(), model->position() + kCatchHeight, movingSpeed * gameSpeed));
    } else if (catchableSpawned) {
        // The window's clock stands still while an item flies.
        elapsedTime += time().deltaTime;
        // A faster game shortens the window: a base time of 3 s at speed 2 leaves 1.5 s.
        if (elapsedTime >= baseTimeToCatch / gameSpeed) {
            elapsedTime = 0.0f;
            OnTimeElapsed();
        }
    }
}

// The old item is removed before anything can fail, so after a false result there is no current
// item.
bool CatchableController::SpawnCatchable() {
    eng::Log::Info("SpawnCatchable");
    RemoveCatchable();

    GameController* gc = gameCont.get();
    if (!gc) {
        eng::Log::Error("[Catchable] No game controller");
        return false;
    }
    emitters.clear();
    for (eng::Object* e : scene().FindAllWithTag("FeedbackEmitter")) emitters.emplace_back(e);
    const auto [w, h] = gc->GetGameResolution();
    eng::Log::Info(eng::Cat("GetMainGameViewSize = ", w, ",", h));

    const RunwayCamera* runwayCam = gc->mainCamera.get();
    const eng::Camera* cam = runwayCam ? runwayCam->object().GetComponent<eng::Camera>() : nullptr;
    const eng::Object* model = gc->player.get();
    float best = kNoPlace;
    eng::Vector3 place(0.0f);
    // The size check protects the divisions by w and h below.
    if (cam && model && w > 0.0f && h > 0.0f) {
        for (const auto& ref : emitters) {
            const eng::Object* e = ref.get();
            if (!e) continue;
            const eng::Vector3 s = cam->WorldToScreenPoint(e->position(), w, h);
            // The limits are fractions of the screen measured from its centre. At a width of 1080,
            // an emitter at x = 810 is 270 / 1080 = 0.25 off and passes if maxDeltaX is at least
            // 0.25.
            if (std::fabs(s.x - w * 0.5f) / w > maxDeltaX || std::fabs(s.y - h * 0.5f) / h > maxDeltaY) continue;
            // The earlier emitter wins a tie.
            const float d = std::fabs(eng::Distance(e->position(), model->position()) - kOfferDistance);
            // Compares how far each emitter misses the wanted distance, not how near it is: at 1.2
            // and 2.0 from the model the misses are 0.3 and 0.5, so the first wins.
            if (d < best) {
                best = d;
                place = e->position();
            }
        }
    }
    // Also reached when the camera, the model or a usable screen size is missing, since the search
    // is then skipped.
    if (!(best < kNoPlace)) {
        eng::Log::Error("[Catchable] Did not find any 'valid' spawn locations!");
        return false;
    }

    bool bad;
    if (gc->IsCatchableTutorialLevel()) {
        // The catching lesson: flowers on the way out, a cactus on the way back.
        const PlayerController* runner = gc->playerCont.get();
        bad = runner && runner->direction < 0;
    } else {
        // A percentage: 0 gives no cactus, 100 gives nothing else.
        bad = eng::RandomInt(1, 100) <= chanceForBad;
    }
    const eng::Object* templ = (bad ? cactusTemplate : flowersTemplate).get();
    if (!templ) {
        eng::Log::Error(eng::Cat("[Catchable] No ", bad ? "cactus" : "flowers", " template"));
        return false;
    }
    eng::Object& item = scene().Instantiate(*templ, &object());
    // Emitter positions are world positions, so the place is set in world space after the item has
    // become a child of this object.
    item.SetPosition(place);
    catchable = eng::Ref<eng::Object>(&item);
    badCatchable = bad;
    catchableSpawned = true;
    return true;
}

bool CatchableController::DoCatch() {
    eng::Object* item = catchable.get();
    if (!item) {
        eng::Log::Error("DoCatch: catchable==null");
        return false;
    }
    if (eng::ClipPlayer* clips = item->GetComponent<eng::ClipPlayer>()) clips->Stop("Catchable_Loop");
    doingCatch = true;
    return true;
}

// The effect takes its position from the item, so the item is removed last. A missing effect,
// sound controller or runner only drops its own part of the response.
void CatchableController::DidCatch() {
    doingCatch = false;
    eng::Object* item = catchable.get();
    if (!item) return;
    GameController* gc = gameCont.get();
    SoundController* sound = gc ? gc->soundCont.get() : nullptr;
    const eng::Object* fx = (badCatchable ? ps_BadCatch : ps_Catch).get();
    if (fx) scene().Instantiate(*fx, nullptr, item->position(), object().rotation());
    if (badCatchable) {
        if (sound) sound->Stumble();
        if (PlayerController* runner = gc ? gc->playerCont.get() : nullptr) runner->DoVibration();
    } else {
        if (sound) sound->WinGame();
    }
    RemoveCatchable();
}

// The flag is cleared first, which stops the window's clock; the runner is told while the item
// still exists.
void CatchableController::OnTimeElapsed() {
    catchableSpawned = false;
    if (GameController* gc = gameCont.get())
        if (PlayerController* runner = gc->playerCont.get()) runner->OnCatchableMissed();
    RemoveCatchable();
}

// Does nothing harmful without an item, so SpawnCatchable can call it unconditionally.
void CatchableController::RemoveCatchable() {
    if (eng::Object* item = catchable.get()) scene().Destroy(item);
    // Gone for every check from now on, not only after the end of the frame.
    catchable.Reset();
}
