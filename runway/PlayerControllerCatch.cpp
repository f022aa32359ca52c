/*
 * Runs the catch window of a trip: the model's trigger spawns an item and opens the window through
 * canCatchNow, and a catch or a miss closes it. didCatchAction remembers that a tap was already
 * judged, so the later closing of the window gives no second verdict. The catchable controller's
 * badCatchable turns the meaning round: catching then counts as the mistake and leaving the item
 * alone as the success. Sound, feedback and score come at the tap or the miss, and a bad item's
 * arrival adds the stumble.
 */
#include "runway/PlayerController.h"

#include "audio/SoundController.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "game/GameController.h"
#include "runway/CatchableController.h"
#include "runway/TutorialController.h"
#include "scoring/FeedbackController.h"
#include "scoring/ScoringController.h"

void PlayerController::DoCatch() {
    eng::Log::Info("DoCatch");
    if (tutCont) tutCont->CloseHowToCatch();
    if (eng::Animator* anim = playerAnimCtrl.get()) anim->SetTrigger("Catch");

    CatchableController* catchCont = gameCont ? gameCont->catchCont.get() : nullptr;
    if (!catchCont) eng::Log::Error("DoCatch: no catchable controller");
    if (!catchCont || !catchCont->DoCatch()) {
        // Nothing to catch after all: the tap is a jump.
        canCatchNow = false;
        DoJump();
        return;
    }

    // The verdict comes at the tap, before the item arrives.
    ScoringController* score = gameCont->scoreCont.get();
    // catchCont was reached through gameCont, so gameCont needs no second null check here.
    if (catchCont->badCatchable) {
        if (soundCont) soundCont->MissedTurn();
        if (fbCont) fbCont->FeedbackFail(fbCont->badCatchText);
        if (score) score->BadCatch();
        onActionOutcome.Raise(ActionOutcome::BadCatch);
    } else {
        if (soundCont) soundCont->CorrectTurn(1.0f);
        if (fbCont) fbCont->FeedbackSuccess(fbCont->goodCatchText, "Catch", 1.0f);
        if (score) score->DidCatch();
        onActionOutcome.Raise(ActionOutcome::GoodCatch);
    }
    didCatchAction = true;
    canCatchNow = false;
}

void PlayerController::OnCatchableMissed() {
    canCatchNow = false;
    if (tutCont) tutCont->CloseHowToCatch();
    if (didCatchAction) return;  // the window merely closes after a catch

    const CatchableController* catchCont = gameCont ? gameCont->catchCont.get() : nullptr;
    ScoringController* score = gameCont ? gameCont->scoreCont.get() : nullptr;
    if (catchCont && catchCont->badCatchable) {
        // Half the volume of a good catch, which plays the same sound at 1.0.
        if (soundCont) soundCont->CorrectTurn(0.5f);
        if (score) score->NoBadCatch();
        if (fbCont) fbCont->FeedbackSuccess(fbCont->noBadCatchText, "Catch", 1.0f);
        onActionOutcome.Raise(ActionOutcome::CactusLeftAlone);
    } else {
        if (soundCont) soundCont->MissedTurn();
        if (score) score->MissedCatch();
        if (fbCont) fbCont->FeedbackFail(fbCont->noCatchText);
        onActionOutcome.Raise(ActionOutcome::MissedCatch);
    }
}

void PlayerController::OnFlowerTrigger() {
    eng::Log::Info("Hit FlowerTrigger");
    GameController* gc = gameCont.get();
    CatchableController* catchCont = gc ? gc->catchCont.get() : nullptr;
    if (!catchCont) {
        eng::Log::Error("OnFlowerTrigger: no catchable controller");
        return;
    }
    // A refused spawn leaves both flags as they were, so no window opens without an item.
    if (!catchCont->SpawnCatchable()) return;
    canCatchNow = true;
    // A catch on the previous trip would otherwise make OnCatchableMissed skip the verdict on this
    // one.
    didCatchAction = false;
    // The hint teaches the player to catch, so it stays closed for an item that is better left
    // alone.
    if (gc->gameMode == GameController::GameMode::ONECITY && gc->IsCatchableTutorialLevel() &&
        !catchCont->badCatchable && tutCont)
        tutCont->OpenHowToCatch();
}

void PlayerController::OnHitCatchable(eng::Object& /*catchable*/) {
    eng::Log::Info("Hit Catchable");
    CatchableController* catchCont = gameCont ? gameCont->catchCont.get() : nullptr;
    if (!catchCont) return;
    if (catchCont->badCatchable) StartRoutine(StumbleRoutine());
    catchCont->DidCatch();
}
