// The self-destruct of effect copies and the floating feedback text.

#include <gtest/gtest.h>

#include "audio/Autodestruct.h"
#include "audio/FloatingText.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(Autodestruct, AnEffectCopyLastsItsTimeAndIsThenGone) {
    eng::Scene scene;
    scene.time().fixedDeltaTime = kFrame;
    eng::Object& templ = scene.CreateTemplate("Spark");
    templ.AddComponent<Autodestruct>()->destructTime = 2.0f;
    scene.Step();
    scene.Step();
    eng::Ref<eng::Object> copy(&scene.Instantiate(templ, nullptr));
    eng::Ref<eng::Object> other(&scene.Instantiate(templ, nullptr));
    const double created = scene.time().time;
    while (copy && scene.time().time - created < 3.0) scene.Step();
    EXPECT_FALSE(copy);
    EXPECT_FALSE(other);
    const double lived = scene.time().time - created;
    EXPECT_GE(lived, 2.0 - 1e-6);
    EXPECT_LE(lived, 2.0 + 2 * kFrame);
    EXPECT_TRUE(templ.GetComponent<Autodestruct>()) << "the template itself stays";
}

// A camera at the origin looking along +z and a screen canvas for the texts.
struct TextRig {
    eng::Scene scene;
    eng::Camera* camera = nullptr;
    eng::Object* canvas = nullptr;
    eng::Object* templ = nullptr;

    TextRig() {
        scene.time().fixedDeltaTime = kFrame;
        scene.BeginLoading();
        camera = scene.CreateObject("Camera").AddComponent<eng::Camera>();
        canvas = &scene.CreateObject("FeedbackCanvas");
        canvas->AddComponent<eng::RectTransform>();
        canvas->AddComponent<eng::Canvas>();
        templ = &FloatingText::BuildTemplate(scene, camera, 1.5f);
        scene.FinishLoading();
        scene.Step();
    }
    float Alpha(const eng::Object& o) const { return o.GetComponent<eng::CanvasGroup>()->alpha; }
    eng::Vector2 Pivot(const eng::Object& o) const { return o.GetComponent<eng::RectTransform>()->pivotScreenPosition(); }
    eng::Vector2 Screen() const { return eng::Canvas::ScreenSizeOf(&scene); }
};

TEST(FloatingText, StandsOverItsWorldPointRisesAndFadesOut) {
    TextRig rig;
    const eng::Vector3 at(0.0f, 0.0f, 10.0f);  // straight ahead: the screen's centre
    eng::Object& text = rig.scene.Instantiate(*rig.templ, rig.canvas, at, eng::kIdentityRotation);
    EXPECT_FLOAT_EQ(rig.Alpha(text), 0.0f) << "hidden until placed";
    rig.scene.Step();
    const eng::Vector2 centre = rig.Screen() * 0.5f;
    const eng::Vector2 first = rig.Pivot(text);
    EXPECT_NEAR(first.x, centre.x, 0.5f);
    EXPECT_GT(first.y, centre.y) << "already a little higher";
    EXPECT_LT(first.y, centre.y + 5.0f);
    EXPECT_FLOAT_EQ(rig.Alpha(text), 1.0f);

    for (int i = 0; i < 30; ++i) rig.scene.Step();
    EXPECT_GT(rig.Pivot(text).y, first.y + 10.0f);
    EXPECT_NEAR(rig.Pivot(text).x, centre.x, 0.5f);
    EXPECT_FLOAT_EQ(rig.Alpha(text), 1.0f);

    for (int i = 0; i < 45; ++i) rig.scene.Step();  // 1.27 s: fading
    const float fading = rig.Alpha(text);
    EXPECT_GT(fading, 0.2f);
    EXPECT_LT(fading, 0.7f);

    eng::Ref<eng::Object> ref(&text);
    for (int i = 0; i < 20 && ref; ++i) rig.scene.Step();
    EXPECT_FALSE(ref) << "removed at the end of its lifetime";
}

TEST(FloatingText, APointBehindTheCameraIsNotShown) {
    TextRig rig;
    eng::Object& text = rig.scene.Instantiate(*rig.templ, rig.canvas, eng::Vector3(0, 0, -5), eng::kIdentityRotation);
    rig.scene.Step();
    rig.scene.Step();
    EXPECT_FLOAT_EQ(rig.Alpha(text), 0.0f);
}

}  // namespace
