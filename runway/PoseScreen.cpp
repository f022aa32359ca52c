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
#include "game/MainScene.h"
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

// Where the parts go: the close-up shows the model whole in the lower half of a tall screen and
// in the middle of a wide one, so the drawing (on its darkened backdrop) takes the free space
// above her, or beside her, below the HUD; the words and the countdown keep to the edges.
struct Region {
    eng::Vector2 min, max;  // anchors, fractions of the screen
};
struct PoseLayout {
    Region shade, area, text;
};
constexpr PoseLayout kTall{{{0.0f, 0.47f}, {1.0f, 0.835f}}, {{0.04f, 0.49f}, {0.96f, 0.77f}}, {{0.05f, 0.775f}, {0.95f, 0.83f}}};
constexpr PoseLayout kWide{{{0.0f, 0.0f}, {0.45f, 0.76f}}, {{0.03f, 0.04f}, {0.42f, 0.66f}}, {{0.02f, 0.67f}, {0.43f, 0.75f}}};

void Anchor(eng::RectTransform* rt, const Region& r) {
    if (!rt) return;
    rt->anchorMin = r.min;
    rt->anchorMax = r.max;
    rt->pivot = eng::Vector2(0.5f);
    rt->anchoredPosition = eng::Vector2(0.0f);
    rt->sizeDelta = eng::Vector2(0.0f);
}

// Carries the screen's animations over to what is drawn: the text's bounce, the countdown's fill
// and the screen's fade, and lays the screen out for the screen's shape. The clip player and the
// animator only keep values; this applies them.
class PoseScreenLook : public eng::Component {
public:
    eng::Ref<eng::Animator> screenAnimator;
    eng::Ref<eng::CanvasGroup> group;
    eng::Ref<eng::ClipPlayer> textAnimation;
    eng::Ref<eng::ClipPlayer> countdown;
    eng::Ref<eng::Image> fill;
    eng::Ref<eng::RectTransform> shade, area, text;

    void Arrange() {
        const eng::Vector2 screen = eng::Canvas::ScreenSizeOf(&scene());
        const bool wide = screen.x > screen.y * 1.05f;
        if (laidOut_ && wide == wide_) return;
        laidOut_ = true;
        wide_ = wide;
        const PoseLayout& l = wide ? kWide : kTall;
        Anchor(shade.get(), l.shade);
        Anchor(area.get(), l.area);
        Anchor(text.get(), l.text);
    }

    void OnEnable() override { Arrange(); }

    void Update() override {
        Arrange();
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

private:
    bool laidOut_ = false;
    bool wide_ = false;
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
    using namespace ui_build;
    PoseScreenParts parts;

    eng::Object& screen = Panel(scene, canvas, "PoseScreen");
    screen.SetActive(false);
    parts.screen = &screen;
    parts.screenAnimator =
        screen.AddComponent<eng::Animator>(eng::AnimatorController::FromJson(kScreenAnimator, "PoseScreen"));
    auto* group = screen.AddComponent<eng::CanvasGroup>();

    // The darkened backdrop the drawing stands on.
    eng::Object& shade = scene.CreateObject("Backdrop", &screen);
    auto* shadeRect = shade.AddComponent<eng::RectTransform>();
    auto* shadeImage = shade.AddComponent<eng::Image>();
    shadeImage->color = eng::Vector4(0.03f, 0.02f, 0.07f, 0.62f);
    shadeImage->raycastTarget = false;

    // The drawing area takes the finger; its faint backing shows where to draw.
    eng::Object& area = scene.CreateObject("DrawArea", &screen);
    auto* areaRect = area.AddComponent<eng::RectTransform>();
    area.AddComponent<eng::Image>()->color = eng::Vector4(1.0f, 1.0f, 1.0f, 0.07f);

    // The pattern to copy, as a guide in the middle of the area, under the stroke.
    eng::Object& pattern = scene.CreateObject("PatternDraw", &area);
    pattern.AddComponent<eng::RectTransform>()->Stretch(eng::Vector2(60.0f), eng::Vector2(-60.0f));
    parts.patternDraw = pattern.AddComponent<GesturePatternDraw>();
    parts.patternDraw->thickness = 10.0f;
    parts.patternDraw->markSize = 26.0f;
    parts.patternDraw->color = eng::Vector4(1.0f, 1.0f, 1.0f, 1.0f);

    eng::Object& line = scene.CreateObject("Line", &area);
    line.AddComponent<eng::RectTransform>()->Stretch();
    auto* lineRenderer = line.AddComponent<eng::UILineRenderer>();
    lineRenderer->thickness = 14.0f;
    lineRenderer->lineCaps = true;
    lineRenderer->color = eng::Vector4(1.0f, 0.35f, 0.75f, 1.0f);
    auto* draw = area.AddComponent<DrawDetector>();
    draw->recognizer = std::move(recognizer);
    draw->line = eng::Ref<eng::UILineRenderer>(lineRenderer);
    // Hand on everything the runner counts as a pose (70 % and up, rounded), so it can grade a
    // GOOD one; the runner's thresholds decide the rest.
    draw->scoreToAccept = 0.695f;
    parts.drawDetector = draw;

    eng::Label& text = Text(scene, screen, "GestureText", eng::Vector2(0.5f, 0.0f), eng::Vector2(0.0f, 90.0f),
                            eng::Vector2(900.0f, 120.0f), "", 60.0f);
    text.bold = true;
    parts.resultText = &text;
    parts.textAnimation = text.object().AddComponent<eng::ClipPlayer>();
    parts.textAnimation->AddClip(HooplaClip());

    // The countdown in the lower right corner, clear of the HUD and of the model.
    eng::Object& timer = scene.CreateObject("PoseTimer", &screen);
    timer.AddComponent<eng::RectTransform>()->Place(eng::Vector2(1.0f, 0.0f), eng::Vector2(-120.0f, 120.0f),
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
    look->shade = eng::Ref<eng::RectTransform>(shadeRect);
    look->area = eng::Ref<eng::RectTransform>(areaRect);
    look->text = eng::Ref<eng::RectTransform>(text.object().GetComponent<eng::RectTransform>());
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
