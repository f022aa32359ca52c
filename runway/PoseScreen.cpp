#include "runway/PoseScreen.h"

#include <algorithm>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "gesture/DrawDetector.h"
#include "gesture/GesturePattern.h"
#include "gesture/GesturePatternDraw.h"
#include "gesture/Recognizer.h"
#include "runway/PlayerController.h"

namespace {

// The screen fades in when shown and out in "FadeOutGroup"; the runner jumps to the end of the
// fade-out when the pose is over, so a fully faded screen is what it expects there.
constexpr const char* kScreenAnimator = R"({
  "name": "PoseScreen",
  "layers": [{"name": "Base", "defaultState": "FadeInGroup", "states": [
    {"name": "FadeInGroup", "length": 0.25},
    {"name": "FadeOutGroup", "length": 0.5}
  ]}]
})";

// The authored length of the countdown; the runner's speed makes it last the level's pose time.
constexpr float kCountdownSeconds = 10.0f;

// Carries the screen's animations over to what is drawn: the text's bounce, the countdown's fill
// and the screen's fade. The clip player and the animator only keep values; this applies them.
class PoseScreenLook : public eng::Component {
public:
    eng::Ref<eng::Animator> screenAnimator;
    eng::Ref<eng::CanvasGroup> group;
    eng::Ref<eng::ClipPlayer> textAnimation;
    eng::Ref<eng::ClipPlayer> countdown;
    eng::Ref<eng::Image> fill;

    void Update() override {
        if (eng::ClipPlayer* text = textAnimation.get()) {
            const float s = text->Sample("scale", 1.0f);
            text->object().SetLocalScale(eng::Vector3(s, s, 1.0f));
        }
        eng::ClipPlayer* timer = countdown.get();
        eng::Image* image = fill.get();
        if (timer && image && timer->IsPlaying(kPoseCountdownClip)) {
            const float f = timer->Sample("fill", 1.0f);
            if (f != image->fillAmount) {
                image->fillAmount = f;
                image->SetDirty();
            }
        }
        if (eng::CanvasGroup* g = group.get()) {
            float alpha = 1.0f;
            if (eng::Animator* anim = screenAnimator.get()) {
                const eng::AnimatorStateInfo state = anim->GetCurrentAnimatorStateInfo(0);
                const float t = std::clamp(state.normalizedTime, 0.0f, 1.0f);
                if (state.IsName(kPoseFadeOutState))
                    alpha = 1.0f - t;
                else if (state.IsName("FadeInGroup"))
                    alpha = t;
            }
            g->alpha = alpha;
        }
    }
};

eng::AnimationClip HooplaClip() {
    eng::AnimationClip clip;
    clip.name = kPoseTextClip;
    clip.length = 0.5f;
    clip.curves.push_back({"scale", {{0.0f, 1.0f}, {0.25f, 1.4f}, {0.5f, 1.0f}}});
    return clip;
}

eng::AnimationClip CountdownClip() {
    eng::AnimationClip clip;
    clip.name = kPoseCountdownClip;
    clip.length = kCountdownSeconds;
    clip.curves.push_back({"fill", {{0.0f, 1.0f}, {kCountdownSeconds, 0.0f}}});
    return clip;
}

}  // namespace

PoseScreenParts BuildPoseScreen(eng::Scene& scene, eng::Object& canvas, std::shared_ptr<Recognizer> recognizer) {
    using namespace eng::ui;
    PoseScreenParts parts;

    eng::Object& screen = Panel(scene, canvas, "PoseScreen");
    screen.SetActive(false);
    parts.screen = &screen;
    parts.screenAnimator =
        screen.AddComponent<eng::Animator>(eng::AnimatorController::FromJson(kScreenAnimator, "PoseScreen"));
    auto* group = screen.AddComponent<eng::CanvasGroup>();

    eng::Label& text = Text(scene, screen, "GestureText", eng::Vector2(0.5f, 1.0f), eng::Vector2(0.0f, -300.0f),
                            eng::Vector2(900.0f, 100.0f), "", 60.0f);
    text.bold = true;
    parts.resultText = &text;
    parts.textAnimation = text.object().AddComponent<eng::ClipPlayer>();
    parts.textAnimation->AddClip(HooplaClip());

    // The drawing area takes the finger; its faint backing shows where to draw.
    eng::Object& area = scene.CreateObject("DrawArea", &screen);
    area.AddComponent<eng::RectTransform>()->Place(eng::Vector2(0.5f), eng::Vector2(0.0f, -100.0f),
                                                   eng::Vector2(800.0f, 800.0f));
    area.AddComponent<eng::Image>()->color = eng::Vector4(1.0f, 1.0f, 1.0f, 0.08f);
    eng::Object& line = scene.CreateObject("Line", &area);
    line.AddComponent<eng::RectTransform>()->Stretch();
    auto* lineRenderer = line.AddComponent<eng::UILineRenderer>();
    lineRenderer->thickness = 12.0f;
    lineRenderer->lineCaps = true;
    auto* draw = area.AddComponent<DrawDetector>();
    draw->recognizer = std::move(recognizer);
    draw->line = eng::Ref<eng::UILineRenderer>(lineRenderer);
    // Hand on everything the runner counts as a pose (70 % and up, rounded), so it can grade a
    // GOOD one; the runner's thresholds decide the rest.
    draw->scoreToAccept = 0.695f;
    parts.drawDetector = draw;

    eng::Object& pattern = scene.CreateObject("PatternDraw", &screen);
    pattern.AddComponent<eng::RectTransform>()->Place(eng::Vector2(0.5f, 1.0f), eng::Vector2(0.0f, -520.0f),
                                                      eng::Vector2(260.0f, 260.0f));
    parts.patternDraw = pattern.AddComponent<GesturePatternDraw>();
    parts.patternDraw->thickness = 6.0f;
    parts.patternDraw->markSize = 18.0f;

    eng::Object& timer = scene.CreateObject("PoseTimer", &screen);
    timer.AddComponent<eng::RectTransform>()->Place(eng::Vector2(1.0f), eng::Vector2(-140.0f, -140.0f),
                                                    eng::Vector2(180.0f, 180.0f));
    parts.timer = &timer;
    parts.countdown = timer.AddComponent<eng::ClipPlayer>();
    parts.countdown->AddClip(CountdownClip());
    parts.countdown->defaultClip = kPoseCountdownClip;
    parts.countdown->playAutomatically = true;  // from full each time the screen is shown
    const char* pieces[4] = {"Back", "Ring", "Icon", "Fill"};
    const eng::Vector4 colours[4] = {eng::Vector4(0.0f, 0.0f, 0.0f, 0.45f), eng::Vector4(1.0f, 1.0f, 1.0f, 0.9f),
                                     eng::Vector4(0.12f, 0.08f, 0.16f, 1.0f), eng::Vector4(0.93f, 0.0f, 0.54f, 1.0f)};
    for (int i = 0; i < 4; ++i) {
        eng::Object& o = scene.CreateObject(pieces[i], &timer);
        o.AddComponent<eng::RectTransform>()->Stretch(eng::Vector2(8.0f * static_cast<float>(i)),
                                                      eng::Vector2(-8.0f * static_cast<float>(i)));
        auto* img = o.AddComponent<eng::Image>();
        img->sprite = "Circle";  // a round dial: dark edge, white ring, dark face, pink time left
        img->color = colours[i];
        img->raycastTarget = false;
        if (i == 3) {
            img->fillMethod = eng::FillMethod::Radial360;
            img->fillOrigin = 2;
            parts.timerFill = img;
        }
    }

    auto* look = screen.AddComponent<PoseScreenLook>();
    look->screenAnimator = eng::Ref<eng::Animator>(parts.screenAnimator);
    look->group = eng::Ref<eng::CanvasGroup>(group);
    look->textAnimation = eng::Ref<eng::ClipPlayer>(parts.textAnimation);
    look->countdown = eng::Ref<eng::ClipPlayer>(parts.countdown);
    look->fill = eng::Ref<eng::Image>(parts.timerFill);
    return parts;
}

void ConnectPoseScreen(const PoseScreenParts& parts, PlayerController& runner) {
    eng::Ref<PlayerController> ref(&runner);
    runner.gestureTextResult = eng::Ref<eng::Label>(parts.resultText);
    runner.drawDetector = eng::Ref<DrawDetector>(parts.drawDetector);
    if (parts.drawDetector)
        parts.drawDetector->OnRecognize.Subscribe([ref](const RecognitionResultPtr& result) {
            if (PlayerController* pc = ref.get()) pc->OnRecognize(result);
        });
    if (parts.countdown)
        parts.countdown->onClipEnd.Subscribe([ref](const std::string& clip) {
            if (clip != kPoseCountdownClip) return;
            if (PlayerController* pc = ref.get()) pc->OnPoseTimeout();
        });
}

std::vector<std::shared_ptr<GesturePattern>> LoadGesturePatterns(const std::vector<std::string>& names) {
    std::vector<std::shared_ptr<GesturePattern>> patterns;
    for (const std::string& name : names) {
        std::shared_ptr<GesturePattern> pattern;
        if (auto text = eng::Resources::LoadText("gestures", name))
            pattern = GesturePattern::FromJson(*text, eng::Cat("gestures/", name, ".json"));
        if (pattern)
            patterns.push_back(std::move(pattern));
        else
            eng::Log::Error(eng::Cat("LoadGesturePatterns: no gesture pattern \"", name, "\""));
    }
    return patterns;
}
