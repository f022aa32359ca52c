/*
 * Gives visible feedback for an action: copies of an effect at the emitters or the head, a
 * switched-on effect object, and a floating text. The Feedback methods create the effects and then
 * pass their text through SuccessText or FailText to ShowText. Emitters come from FindEmitters,
 * which the Feedback methods do not call, so it has to run first and again when the emitters
 * change.
 */
#include "scoring/FeedbackController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"

namespace {

constexpr const char* kEmitterTag = "FeedbackEmitter";

// One entry of list, uniformly; none for an empty list (and no draw).
eng::Object* PickOne(const std::vector<eng::Ref<eng::Object>>& list) {
    if (list.empty()) return nullptr;
    return list[static_cast<size_t>(eng::RandomInt(0, static_cast<int>(list.size())))].get();
}

void SwitchOn(const eng::Ref<eng::Object>& effect) {
    if (eng::Object* o = effect.get()) o->SetActive(true);
}

}  // namespace

// The message itself is the key, so each distinct text is logged once per controller.
void FeedbackController::WarnOnce(const std::string& what) {
    if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
    warned_.push_back(what);
    eng::Log::Warning(eng::Cat("FeedbackController: ", what));
}

void FeedbackController::Awake() {
    if (eng::Object* templ = textFX.get()) {
        // This label belongs to the template, not to a copy. Replacing textFX after Awake would
        // leave mText pointing at the old template's label.
        mText = eng::Ref<eng::Label>(templ->GetComponentInChildren<eng::Label>(true));
        if (!mText) WarnOnce(eng::Cat("the text effect '", templ->name(), "' has no label; no floating texts"));
    }
}

void FeedbackController::FindEmitters() {
    emitters.clear();
    for (eng::Object* o : scene().FindAllWithTag(kEmitterTag)) emitters.emplace_back(o);
}

void FeedbackController::FeedbackSuccess(const std::string& text, const std::string& actionType, float scale) {
    // One effect is drawn and shared by all emitters, so they show the same thing.
    if (eng::Object* fx = PickOne(fbSuccessFX)) {
        for (const auto& ref : emitters)
            if (eng::Object* e = ref.get()) scene().Instantiate(*fx, nullptr, e->position() + offset, e->rotation());
    }
    SwitchOn(successFX);
    SuccessText(text, actionType, scale);
}

void FeedbackController::FeedbackFail(const std::string& text) {
    if (eng::Object* fx = PickOne(fbFailFX)) {
        for (const auto& ref : emitters)
            if (eng::Object* e = ref.get()) scene().Instantiate(*fx, nullptr, e->position() + offset, e->rotation());
    }
    SwitchOn(failFX);
    FailText(text);
}

void FeedbackController::FeedbackSuccessPose(const std::string& text) {
    eng::Object* fx = fbSuccessPoseFX.get();
    eng::Object* h = head.get();
    if (fx && h) {
        // Emitters only set the number of copies here: three live ones give three copies, all at
        // the head, and none gives no effect.
        for (const auto& ref : emitters)
            if (ref) scene().Instantiate(*fx, nullptr, h->position(), eng::kIdentityRotation);
    }
    SwitchOn(successFX);
    SuccessText(text, "Pose", 1.0f);
}

void FeedbackController::FeedbackFailPose(const std::string& text) {
    if (eng::Object* fx = fbSuccessPoseFX.get()) {
        for (const auto& ref : emitters)
            if (eng::Object* e = ref.get())
                scene().Instantiate(*fx, nullptr, e->position() - eng::Vector3(0.0f, 1.0f, 0.0f), e->rotation());
    }
    SwitchOn(failFX);
    FailText(text);
}

void FeedbackController::SuccessText(const std::string& text, const std::string& /*actionType*/, float scale) {
    ShowText(text, successText, &scale, successFX);
}

void FeedbackController::FailText(const std::string& text) { ShowText(text, failText, nullptr, failFX); }

// A non-empty text is shown as it is, and an empty one is replaced by a random entry of pool. With
// both empty no text appears, but the effect is still switched on. A null scale keeps the
// template's own.
void FeedbackController::ShowText(const std::string& text, const std::vector<std::string>& pool, const float* scale,
                                  const eng::Ref<eng::Object>& effect) {
    const std::string* shown = &text;
    if (text.empty()) {
        // The draw happens only when it is needed, so a given text or an empty pool uses up no
        // random number.
        shown = pool.empty() ? nullptr : &pool[static_cast<size_t>(eng::RandomInt(0, static_cast<int>(pool.size())))];
    }
    if (shown) {
        eng::Object* templ = textFX.get();
        eng::Label* label = mText.get();
        eng::Object* h = head.get();
        if (!templ || !label || !h) {
            WarnOnce("no text effect, text or head set; floating texts are not shown");
        } else {
            // The copy takes the template's text with it.
            label->text = *shown;
            eng::Object& copy = scene().Instantiate(*templ, textParent.get(), h->position(), eng::kIdentityRotation);
            if (scale) copy.SetLocalScale(eng::Vector3(*scale));
        }
    }
    // Runs even when no text could be shown, so SuccessText and FailText called on their own still
    // light their effect.
    SwitchOn(effect);
}
