#pragma once
// Floating feedback texts over the model's head and particle effects at the emitter points
// around the runway.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Label;
class Object;
}  // namespace eng

class ScoringController;

class FeedbackController : public eng::Component {
public:
    eng::Ref<ScoringController> scoreCont;  // kept for the hub; not used here
    eng::Ref<eng::Object> textFX;           // floating-text template with a rich text inside
    std::vector<eng::Ref<eng::Object>> fbFailFX;     // effect templates
    std::vector<eng::Ref<eng::Object>> fbSuccessFX;  // effect templates
    eng::Ref<eng::Object> fbSuccessPoseFX;           // effect template
    std::vector<std::string> successText;  // replaced by the title data's SuccessText
    std::vector<std::string> failText;
    std::string missedTurnText;
    std::string wrongTurnText;
    std::string earlyTurnText;
    std::string noJumpText;
    std::string earlyJumpText;
    std::string noCatchText;
    std::string lateCatchText;
    std::string timeOutText;
    std::string goodCatchText;
    std::string badCatchText;
    std::string noBadCatchText;
    eng::Ref<eng::Object> head;  // where floating texts appear
    eng::Ref<eng::Object> successFX;
    eng::Ref<eng::Object> failFX;
    eng::Vector3 offset{0.0f};  // added to each emitter position
    std::vector<eng::Ref<eng::Object>> emitters;  // found at level start
    eng::Ref<eng::Label> mText;  // the text inside textFX, found at creation
    // Where floating-text copies go (a screen canvas, so they are drawn); none: the scene root.
    eng::Ref<eng::Object> textParent;

    // --- Feedback (FeedbackController.cpp) ---
    void Awake() override;  // finds mText
    void FindEmitters();
    // An empty text picks a random compliment; actionType ("Jump", "Catch", "Pose" or empty)
    // only names the event.
    void FeedbackSuccess(const std::string& text, const std::string& actionType, float scale);
    void FeedbackFail(const std::string& text);
    void FeedbackSuccessPose(const std::string& text);
    void FeedbackFailPose(const std::string& text);
    void SuccessText(const std::string& text, const std::string& actionType, float scale);
    void FailText(const std::string& text);

private:
    // The floating text: text, else a random entry of pool; no copy when both are empty.
    // scale none keeps the template's scale. Then effect is switched on.
    void ShowText(const std::string& text, const std::vector<std::string>& pool, const float* scale,
                  const eng::Ref<eng::Object>& effect);
    // A scene fault worth one line, not one per event.
    void WarnOnce(const std::string& what);
    std::vector<std::string> warned_;
};
