#include "runway/PoseScreen.h"

#include <algorithm>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Responsive.h"
#include "engine/ui/UiBuild.h"
#include "gesture/DrawDetector.h"
#include "gesture/GesturePattern.h"
#include "gesture/GesturePatternDraw.h"
#include "gesture/Recognizer.h"
#include "runway/PlayerController.h"
#include "ui/ScreenStyle.h"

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

// The pose screen's cards: see-through plum, as the HUD's.
const eng::Vector4 kCardColor(0.08f, 0.04f, 0.12f, 0.62f);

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

namespace {

// Which stroke of the pattern the player is on, and the draw detector's stroke count: when the
// screen opens (the pattern is given to it just before), recognition waits for all of the
// pattern's strokes, so "TRY AGAIN" only ever judges a finished drawing; the next stroke after
// that starts the drawing afresh.
class PoseStrokeHint : public eng::Component {
public:
    eng::Ref<DrawDetector> drawDetector;
    eng::Ref<GesturePatternDraw> patternDraw;
    eng::Ref<eng::Label> text;

    int32_t PatternStrokes() const {
        const GesturePatternDraw* draw = patternDraw.get();
        const GesturePattern* pattern = draw ? draw->pattern.get() : nullptr;
        return pattern ? static_cast<int32_t>(pattern->gesture.lines.size()) : 0;
    }

    // Every showing, and whenever the pattern changes on show.
    void ApplyStrokeCount() {
        const GesturePatternDraw* shown = patternDraw.get();
        appliedTo_ = shown ? shown->pattern.get() : nullptr;
        DrawDetector* draw = drawDetector.get();
        const int32_t strokes = PatternStrokes();
        if (!draw || strokes < 1) return;
        draw->SetMaxLines(strokes);
        draw->SetMinLines(strokes);
        shown_ = -1;
    }

    void OnEnable() override {
        ApplyStrokeCount();
        Update();
    }

    void Update() override {
        if (const GesturePatternDraw* shown = patternDraw.get(); shown && shown->pattern.get() != appliedTo_) ApplyStrokeCount();
        eng::Label* label = text.get();
        const DrawDetector* draw = drawDetector.get();
        if (!label || !draw) return;
        const int32_t strokes = PatternStrokes();
        const auto held = static_cast<int32_t>(draw->data.lines.size());
        const eng::Input* input = eng::Input::For(scene());
        const bool fingerDown = input && !input->touches().empty();
        // While a finger draws, the stroke it draws; between strokes, the next one (a full
        // drawing is followed by the first stroke of a new one).
        const int32_t current = strokes < 1 ? 0 : fingerDown && held > 0 ? std::min(held, strokes) : held % strokes + 1;
        if (current == shown_ && strokes == shownOf_) return;
        shown_ = current;
        shownOf_ = strokes;
        label->text = strokes <= 1 ? std::string("In one stroke") : eng::Cat("Stroke ", current, " of ", strokes);
        label->SetDirty();
    }

private:
    const GesturePattern* appliedTo_ = nullptr;
    int32_t shown_ = -1;
    int32_t shownOf_ = -1;
};

}  // namespace

PoseScreenParts BuildPoseScreen(eng::Scene& scene, eng::Object& canvas, std::shared_ptr<Recognizer> recognizer) {
    using namespace eng::ui;
    const Palette palette = Palette::Dark();
    PoseScreenParts parts;

    // The close-up shows the model whole in the lower half of a tall screen and in the middle of
    // a wide one, so the drawing takes the free space on a darkened backdrop: above her (portrait)
    // or left of her (landscape). The pattern's card and the timer keep beside her, clear of her
    // clothes and of the HUD.
    eng::Object& screen = Panel(scene, canvas, "PoseScreen");
    screen.SetActive(false);
    parts.screen = &screen;
    parts.screenAnimator =
        screen.AddComponent<eng::Animator>(eng::AnimatorController::FromJson(kScreenAnimator, "PoseScreen"));
    auto* group = screen.AddComponent<eng::CanvasGroup>();
    const auto reflow = [](eng::Object& o, eng::RectPlacement landscape) {
        eng::ResponsiveRect& r = eng::ResponsiveRect::On(o);
        r.landscape = landscape;
        r.landscapeAspect = screen_style::kLandscapeAspect;
    };

    const auto region = [](eng::Vector2 min, eng::Vector2 max) {
        eng::RectPlacement r;
        r.anchorMin = min;
        r.anchorMax = max;
        r.sizeDelta = eng::Vector2(0.0f);
        return r;
    };
    // The darkened backdrop the drawing stands on.
    eng::Object& shade = scene.CreateObject("Backdrop", &screen);
    region(eng::Vector2(0.0f, 0.52f), eng::Vector2(1.0f, 0.81f)).ApplyTo(*shade.AddComponent<eng::RectTransform>());
    reflow(shade, region(eng::Vector2(0.0f, 0.0f), eng::Vector2(0.44f, 0.78f)));
    auto* shadeImage = shade.AddComponent<eng::Image>();
    shadeImage->color = eng::Vector4(0.03f, 0.02f, 0.07f, 0.62f);
    shadeImage->raycastTarget = false;

    // The line of text on a dark pill of its own, so its colours read over the model and the sky.
    eng::Image& pill = RoundedPanel(scene, screen, "GestureTextBack", eng::anchors::kTop, eng::Vector2(0.0f, -272.0f),
                                    eng::Vector2(660.0f, 96.0f), kCardColor, 48.0f);
    pill.raycastTarget = false;
    reflow(pill.object(), eng::RectPlacement::Placed(eng::anchors::kTop, eng::Vector2(0.0f, -100.0f), eng::Vector2(900.0f, 100.0f)));
    eng::Label& text = Text(scene, pill.object(), "GestureText", eng::anchors::kCenter, eng::Vector2(0.0f), eng::Vector2(0.0f), "", 56.0f);
    text.object().GetComponent<eng::RectTransform>()->Stretch(eng::Vector2(30.0f, 4.0f), eng::Vector2(30.0f, 4.0f));
    text.bold = true;
    parts.resultText = &text;
    parts.textAnimation = text.object().AddComponent<eng::ClipPlayer>();
    parts.textAnimation->AddClip(HooplaClip());

    // The pattern to copy, on a card of its own.
    eng::Image& card = RoundedPanel(scene, screen, "PatternCard", eng::anchors::kBottomLeft, eng::Vector2(36.0f, 150.0f),
                                    eng::Vector2(280.0f, 280.0f), kCardColor, 28.0f);
    card.raycastTarget = false;
    reflow(card.object(), eng::RectPlacement::Placed(eng::anchors::kRight, eng::Vector2(-140.0f, 150.0f), eng::Vector2(340.0f, 340.0f)));
    eng::Object& pattern = scene.CreateObject("PatternDraw", &card.object());
    pattern.AddComponent<eng::RectTransform>()->Stretch(eng::Vector2(36.0f), eng::Vector2(36.0f));
    parts.patternDraw = pattern.AddComponent<GesturePatternDraw>();
    parts.patternDraw->thickness = 6.0f;
    parts.patternDraw->markSize = 18.0f;

    // The drawing area takes the finger; its faint backing shows where to draw.
    eng::Object& area = scene.CreateObject("DrawArea", &screen);
    region(eng::Vector2(0.04f, 0.54f), eng::Vector2(0.96f, 0.79f)).ApplyTo(*area.AddComponent<eng::RectTransform>());
    reflow(area, region(eng::Vector2(0.02f, 0.04f), eng::Vector2(0.42f, 0.76f)));
    eng::Image& backing = *area.AddComponent<eng::Image>();
    backing.color = eng::Vector4(1.0f, 1.0f, 1.0f, 0.07f);
    backing.cornerRadius = 36.0f;
    eng::Object& line = scene.CreateObject("Line", &area);
    line.AddComponent<eng::RectTransform>()->Stretch();
    auto* lineRenderer = line.AddComponent<eng::UILineRenderer>();
    lineRenderer->thickness = 12.0f;
    lineRenderer->color = palette.primary;  // pink reads on the white runway and the grey sky alike
    lineRenderer->lineCaps = true;
    auto* draw = area.AddComponent<DrawDetector>();
    draw->recognizer = std::move(recognizer);
    draw->line = eng::Ref<eng::UILineRenderer>(lineRenderer);
    // Hand on everything the runner counts as a pose (70 % and up, rounded), so it can grade a
    // GOOD one; the runner's thresholds decide the rest.
    draw->scoreToAccept = 0.695f;
    // A finished drawing that was not accepted is cleared by the next stroke: every attempt is a
    // whole new drawing, never the last stroke of the old one and a new one.
    draw->removeStrategy = RemoveStrategy::ClearAll;
    parts.drawDetector = draw;
    eng::Image& strokeBack = RoundedPanel(scene, area, "StrokeTextBack", eng::anchors::kTop, eng::Vector2(0.0f, -18.0f),
                                          eng::Vector2(340.0f, 60.0f), kCardColor, 30.0f);
    strokeBack.raycastTarget = false;  // the finger draws through it
    eng::Label& strokeText = Text(scene, strokeBack.object(), "StrokeText", eng::anchors::kCenter, eng::Vector2(0.0f),
                                  eng::Vector2(300.0f, 52.0f), "", 34.0f);
    strokeText.bold = true;

    eng::Object& timer = scene.CreateObject("PoseTimer", &screen);
    timer.AddComponent<eng::RectTransform>()->Place(eng::anchors::kBottomRight, eng::Vector2(-50.0f, 190.0f), eng::Vector2(200.0f, 200.0f));
    reflow(timer, eng::RectPlacement::Placed(eng::anchors::kRight, eng::Vector2(-190.0f, -190.0f), eng::Vector2(240.0f, 240.0f)));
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
                                                      eng::Vector2(8.0f * static_cast<float>(i)));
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
    auto* hint = screen.AddComponent<PoseStrokeHint>();
    hint->drawDetector = eng::Ref<DrawDetector>(draw);
    hint->patternDraw = eng::Ref<GesturePatternDraw>(parts.patternDraw);
    hint->text = eng::Ref<eng::Label>(&strokeText);
    parts.strokeText = &strokeText;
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
