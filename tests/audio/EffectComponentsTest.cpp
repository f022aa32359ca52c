// The small effect components: the self-destruct of effect copies, the floating feedback texts
// and their stack, billboards, animation events on props, the iOS controller and the skeleton
// overlay.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/Autodestruct.h"
#include "audio/Billboard.h"
#include "audio/BoneDebug.h"
#include "audio/EventScript.h"
#include "audio/FloatingText.h"
#include "audio/iOSController.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/scene/Renderable.h"
#include "engine/ui/Button.h"
#include "game/GameController.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

// The step of simulated time for the tests that count seconds: 30 steps are half a second, however
// fast the machine is.
constexpr float kFrame = 1.0f / 60.0f;

TEST(Autodestruct, AnEffectCopyLastsItsTimeAndIsThenGone) {
    eng::Scene scene;
    scene.time().fixedDeltaTime = kFrame;
    eng::Object& templ = scene.CreateTemplate("Spark");
    templ.AddComponent<Autodestruct>()->destructTime = 2.0f;
    // Two frames pass before the copies exist, so their time must run from their own creation.
    // Counted from the start of the scene, lived would come out near 1.97 and miss the lower
    // bound.
    scene.Step();
    scene.Step();
    // A Ref turns false once its object is destroyed, which is what the loop below waits for.
    eng::Ref<eng::Object> copy(&scene.Instantiate(templ, nullptr));
    eng::Ref<eng::Object> other(&scene.Instantiate(templ, nullptr));
    // The wait is capped at 3 seconds of scene time, so a copy that stays for good fails the
    // checks below instead of hanging the test.
    const double created = scene.time().time;
    while (copy && scene.time().time - created < 3.0) scene.Step();
    EXPECT_FALSE(copy);
    EXPECT_FALSE(other);
    const double lived = scene.time().time - created;
    EXPECT_GE(lived, 2.0 - 1e-6);
    // The end can be noticed only after a whole step, so up to two frames more, about 2.033 s, are
    // accepted.
    EXPECT_LE(lived, 2.0 + 2 * kFrame);
    EXPECT_TRUE(templ.GetComponent<Autodestruct>()) << "the template itself stays";
}

// A camera at the origin looking along +z and a screen canvas for the texts.
struct TextRig {
    // The objects belong to the scene; the pointers below are borrowed from it and are good for as
    // long as the rig lives.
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
        // The tests below count their steps against the lifetime of 1.5 seconds given here, which
        // is 90 steps.
        templ = &FloatingText::BuildTemplate(scene, camera, 1.5f);
        scene.FinishLoading();
        scene.Step();
    }
    // Expects an object that has a CanvasGroup, such as a copy of the template; there is no check
    // for a missing one.
    float Alpha(const eng::Object& o) const { return o.GetComponent<eng::CanvasGroup>()->alpha; }
    eng::Vector2 Pivot(const eng::Object& o) const { return o.GetComponent<eng::RectTransform>()->pivotScreenPosition(); }
    eng::Vector2 Screen() const { return eng::Canvas::ScreenSizeOf(&scene); }
};

TEST(FloatingText, StandsOverItsWorldPointRisesAndFadesOut) {
    TextRig rig;
    const eng::Vector3 at(0.0f, 0.0f, 10.0f);  // straight ahead: the screen's centre
    // The copy hangs under the canvas but is given a point in the world. Its place on the screen
    // is worked out in its first step, and until then its opacity is 0.
    eng::Object& text = rig.scene.Instantiate(*rig.templ, rig.canvas, at, eng::kIdentityRotation);
    EXPECT_FLOAT_EQ(rig.Alpha(text), 0.0f) << "hidden until placed";
    rig.scene.Step();
    const eng::Vector2 centre = rig.Screen() * 0.5f;
    const eng::Vector2 first = rig.Pivot(text);
    EXPECT_NEAR(first.x, centre.x, 0.5f);
    // Screen y grows upwards, so a text that rises has a larger y.
    EXPECT_GT(first.y, centre.y) << "already a little higher";
    EXPECT_LT(first.y, centre.y + 5.0f);
    EXPECT_FLOAT_EQ(rig.Alpha(text), 1.0f);

    // With the step above this makes 31, about 0.52 s of the 1.5: the text has climbed but must
    // not have begun to fade.
    for (int i = 0; i < 30; ++i) rig.scene.Step();
    EXPECT_GT(rig.Pivot(text).y, first.y + 10.0f);
    EXPECT_NEAR(rig.Pivot(text).x, centre.x, 0.5f);
    EXPECT_FLOAT_EQ(rig.Alpha(text), 1.0f);

    for (int i = 0; i < 45; ++i) rig.scene.Step();  // 1.27 s: fading
    const float fading = rig.Alpha(text);
    // The bounds are wide enough for the shape of the fade to change a little without breaking the
    // test.
    EXPECT_GT(fading, 0.2f);
    EXPECT_LT(fading, 0.7f);

    // The plain reference must not be used once the object has been removed, but the Ref can still
    // be asked.
    eng::Ref<eng::Object> ref(&text);
    // 76 steps are done and the lifetime ends at step 90. The loop allows up to step 96 and stops
    // as soon as the text is gone.
    for (int i = 0; i < 20 && ref; ++i) rig.scene.Step();
    EXPECT_FALSE(ref) << "removed at the end of its lifetime";
}

TEST(FloatingText, APointBehindTheCameraIsNotShown) {
    TextRig rig;
    // A point behind the camera still yields screen coordinates when projected, here the centre,
    // so without a test of its depth the text would show up in the middle of the screen.
    eng::Object& text = rig.scene.Instantiate(*rig.templ, rig.canvas, eng::Vector3(0, 0, -5), eng::kIdentityRotation);
    rig.scene.Step();
    rig.scene.Step();
    EXPECT_FLOAT_EQ(rig.Alpha(text), 0.0f);
}

// ------------------------------------------------------------------ the stack of texts

TEST(FloatingTextStack, NewerTextsStandOverTheirPointAndOlderOnesMoveUpOrOut) {
    // These cases need no scene: Stack is a plain calculation that reads the wanted centre and
    // size of each slot and writes centre and fits back into it.
    const eng::Vector2 screen(540.0f, 960.0f);
    using Slot = FloatingText::Slot;
    auto slot = [](eng::Vector2 at, eng::Vector2 size) {
        Slot s;
        s.wanted = at;
        s.size = size;
        return s;
    };
    // In the second case the newer text is 60 high at y 500, so its top is at 530; the gap of 6
    // and half of the older one's 40 put that one at 556. In the fourth, a width of 300 on a
    // screen of 540 leaves 390 as the furthest centre to the right, and a height of 60 leaves 30
    // as the lowest.
    struct Case {
        const char* name;
        std::vector<Slot> slots;  // newest first
        std::vector<eng::Vector2> centres;
        std::vector<bool> fits;
    } cases[] = {
        {"a lone text stays where it is", {slot({270, 500}, {300, 60})}, {{270, 500}}, {true}},
        {"the older one goes up clear of the newer, with the gap",
         {slot({270, 500}, {300, 60}), slot({270, 510}, {200, 40})}, {{270, 500}, {270, 556}}, {true, true}},
        {"an older one already higher stays", {slot({270, 500}, {300, 60}), slot({270, 600}, {200, 40})}, {{270, 500}, {270, 600}}, {true, true}},
        {"kept inside at the sides and the bottom", {slot({520, 10}, {300, 60})}, {{390, 30}}, {true}},
        {"wider than the screen: centred", {slot({100, 500}, {700, 60})}, {{270, 500}}, {true}},
        {"pushed out at the top: it does not fit, and stays inside",
         {slot({270, 650}, {300, 60}), slot({270, 650}, {300, 60})}, {{270, 650}, {270, 690}}, {true, false}},
    };
    // Not const, because Stack writes its results into the slots.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 720 is the height that no text may pass, well below the screen's own 960, and 6 is the
        // gap. In the last case the older text would need its centre at 650 + 30 + 6 + 30 = 716,
        // but 720 - 30 = 690 is the limit, so it is held there and marked as not fitting.
        FloatingText::Stack(c.slots, screen, 720.0f, 6.0f);
        for (size_t i = 0; i < c.slots.size(); ++i) {
            EXPECT_NEAR(c.slots[i].centre.x, c.centres[i].x, 1e-3f) << i;
            EXPECT_NEAR(c.slots[i].centre.y, c.centres[i].y, 1e-3f) << i;
            EXPECT_EQ(c.slots[i].fits, c.fits[i]) << i;
        }
    }
}

TEST(FloatingTextStack, TextsAtOnePointNeverOverlapAndStayOnTheScreen) {
    TextRig rig;
    // Three words at once over the same point near the right edge, as a turn, a compliment and a
    // catch would give them.
    std::vector<eng::Object*> texts;
    // The step after each copy gives the three different ages, and so a clear order of newer and
    // older for the stack.
    for (int i = 0; i < 3; ++i) {
        texts.push_back(&rig.scene.Instantiate(*rig.templ, rig.canvas, eng::Vector3(5.5f, 0.0f, 10.0f), eng::kIdentityRotation));
        rig.scene.Step();
    }
    rig.scene.Step();
    const eng::Vector2 screen = rig.Screen();
    std::vector<eng::Rect> rects;
    for (eng::Object* t : texts) {
        const eng::Rect r = t->GetComponent<FloatingText>()->screenRect();
        // An empty rectangle could pass the checks below without showing anything, so a real width
        // is demanded first.
        ASSERT_GT(r.width(), 0.0f);
        EXPECT_GE(r.min.x, -0.5f);
        EXPECT_LE(r.max.x, screen.x + 0.5f);
        EXPECT_GE(r.min.y, -0.5f);
        EXPECT_LE(r.max.y, screen.y + 0.5f);
        rects.push_back(r);
    }
    // Looks at each pair once. The three want the same x, so they must be apart in height: the top
    // of one at or below the bottom of the other, give or take 0.5.
    for (size_t a = 0; a < rects.size(); ++a)
        for (size_t b = a + 1; b < rects.size(); ++b)
            EXPECT_TRUE(rects[a].max.y <= rects[b].min.y + 0.5f || rects[b].max.y <= rects[a].min.y + 0.5f) << a << " " << b;
}

// ------------------------------------------------------------------ billboards

TEST(Billboard, TurnsToTheCameraAboutTheVerticalOnly) {
    eng::Scene scene;
    scene.time().fixedDeltaTime = kFrame;
    eng::Object& cam = scene.CreateObject("Main Camera");
    cam.SetPosition(eng::Vector3(0.0f, 0.0f, 0.0f));
    cam.AddComponent<eng::Camera>();
    // The last case tells the two ways of turning apart: from (3, 20, 4) the camera lies far
    // below, and a card that faced it fully would tip forward.
    struct Case {
        const char* name;
        eng::Vector3 at;
    } cases[] = {{"ahead", {0, 0, 10}}, {"to the side", {10, 0, 0}}, {"high above the camera", {3, 20, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Object& card = scene.CreateObject("Card");
        card.SetPosition(c.at);
        card.AddComponent<Billboard>();
        scene.Step();
        eng::Vector3 toCamera = cam.position() - c.at;
        // Without the height, (3, 20, 4) gives the direction (-3, 0, -4), so the card must face
        // (-0.6, 0, -0.8).
        toCamera.y = 0.0f;
        // For unit vectors, a dot product above 0.999 means that they are less than about 2.6
        // degrees apart.
        EXPECT_GT(glm::dot(card.forward(), eng::Normalized(toCamera)), 0.999f);
        EXPECT_NEAR(card.up().y, 1.0f, 1e-4f) << "upright";
    }
}

// ------------------------------------------------------------------ animation events on props

TEST(EventScript, AnimationEventsOnItsObjectCallTheirOperations) {
    eng::Scene scene;
    scene.time().fixedDeltaTime = kFrame;
    eng::AnimationSystem animation;
    scene.AddSystem(&animation);
    eng::Object& effect = scene.CreateTemplate("Confetti");
    // Far longer than the 21 frames stepped below, so the copy is still there to be counted.
    effect.AddComponent<Autodestruct>()->destructTime = 5.0f;
    eng::Object& prop = scene.CreateObject("Cannon");
    prop.SetPosition(eng::Vector3(1.0f, 0.0f, 2.0f));
    auto* clips = prop.AddComponent<eng::ClipPlayer>();
    eng::AnimationClip fire;
    fire.name = "Fire";
    fire.length = 0.2f;
    // The three events lie 0.05 s apart, so at 60 steps a second they fall into different frames.
    // The third names an operation that does not exist, which must be logged and do no more harm.
    fire.events.push_back({0.05f, "PlayParticle"});
    fire.events.push_back({0.1f, "resetScale"});
    fire.events.push_back({0.15f, "NoSuchOperation"});
    clips->AddClip(fire);
    auto* script = prop.AddComponent<EventScript>();
    // The event copies par to the prop's position plus parOffset: (1, 0, 2) and (0, 1, 0) give the
    // (1, 1, 2) expected below.
    script->par = eng::Ref<eng::Object>(&effect);
    script->parOffset = eng::Vector3(0.0f, 1.0f, 0.0f);
    eng::Object& shrunk = scene.CreateObject("Shrunk");
    script->resetObjects = {eng::Ref<eng::Object>(&shrunk)};
    eng::ScopedLogCapture log;
    scene.Step();
    clips->Play("Fire");
    for (int i = 0; i < 20; ++i) scene.Step();
    // Counts by name among the roots of the scene, so the template, which has the same name, must
    // not be listed there.
    const auto copies = [&] {
        int n = 0;
        for (const auto& root : scene.roots()) n += root->name() == "Confetti" ? 1 : 0;
        return n;
    };
    // The 20 steps run past the end of the 0.2 s clip, so this also shows that one run of it fires
    // the event once.
    EXPECT_EQ(copies(), 1);
    for (const auto& root : scene.roots()) {
        if (root->name() == "Confetti") {
            EXPECT_EQ(root->position(), eng::Vector3(1.0f, 1.0f, 2.0f));
        }
    }
    // The operation called resetScale sets the scale to zero, not to one.
    EXPECT_EQ(shrunk.localScale(), eng::Vector3(0.0f));
    EXPECT_EQ(log->Count(" Changing Scale "), 1);
    EXPECT_TRUE(log->ContainsPart("EventScript.OnAnimationEvent: no operation \"NoSuchOperation\" on Cannon"));

    // Its other operations: another animation, the button's click, the group's opacity on
    // switching off.
    eng::Object& other = scene.CreateObject("Other");
    auto* otherClips = other.AddComponent<eng::ClipPlayer>();
    eng::AnimationClip spin;
    spin.name = "Spin";
    spin.length = 1.0f;
    otherClips->AddClip(spin);
    // newAnim must name a clip of this object's own player, not of the player beside the script.
    script->animObj = eng::Ref<eng::Object>(&other);
    script->newAnim = "Spin";
    EXPECT_TRUE(script->OnAnimationEvent("changeAnim"));
    EXPECT_TRUE(otherClips->IsPlaying("Spin"));
    // The button, and further down the group, are added after the script has already run, so it
    // has to look for them at the time of use and not at its start.
    auto* button = prop.AddComponent<eng::Button>();
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    script->triggerBtnClick();
    EXPECT_EQ(clicks, 1);
    auto* group = prop.AddComponent<eng::CanvasGroup>();
    group->alpha = 0.2f;
    // With this flag set, switching the object off puts the opacity of its group back to 1, here
    // from 0.2.
    script->resetAlphaObj = true;
    prop.SetActive(false);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    // The system is declared after the scene and so is destroyed before it. Taking it out here
    // keeps the scene from holding a pointer to a system that is gone.
    scene.RemoveSystem(&animation);
}

// ------------------------------------------------------------------ the iOS controller and the skeleton

TEST(iOSController, FindsTheGameControllerOnItsObject) {
    eng::Scene scene;
    // Captures from before the components are made, so the message from Awake is caught whenever
    // that runs.
    eng::ScopedLogCapture log;
    eng::Object& hub = scene.CreateObject("GameController");
    scene.BeginLoading();
    auto* gc = hub.AddComponent<GameController>();
    auto* ios = hub.AddComponent<iOSController>();
    eng::Object& alone = scene.CreateObject("Alone");
    auto* lonely = alone.AddComponent<iOSController>();
    scene.FinishLoading();
    EXPECT_EQ(ios->gameCont.get(), gc);
    // The scene does have a GameController, but on another object: the search does not go beyond
    // the component's own.
    EXPECT_FALSE(lonely->gameCont);
    EXPECT_TRUE(log->ContainsPart("iOSController.Awake: no GameController on its object"));
    // Nothing is checked afterwards: the two calls need only return normally.
    ios->RateUs();
    ios->IOSRate();
}

TEST(BoneDebug, LinesFromEveryBoneToItsChildrenAndItsThreeAxes) {
    eng::Scene scene;
    eng::Object& hips = scene.CreateObject("Hips");
    eng::Object& spine = scene.CreateObject("Spine", &hips);
    spine.SetLocalPosition(eng::Vector3(0.0f, 0.5f, 0.0f));
    eng::Object& head = scene.CreateObject("Head", &spine);
    head.SetLocalPosition(eng::Vector3(0.0f, 0.4f, 0.0f));
    // A body part hung on a bone is no bone.
    scene.CreateObject("Skin.Head", &head).AddComponent<eng::MeshRenderer>();
    auto* bones = hips.AddComponent<BoneDebug>();
    // Lines are told apart below by their colour alone, so this one must differ from the colours
    // of the axes.
    bones->color = eng::Vector4(0.0f, 1.0f, 1.0f, 1.0f);
    bones->length = 0.1f;
    std::vector<eng::DebugLine> lines;
    bones->DrawDebugOverlay(lines);
    // Three bones with three axes each make 9 lines, and the links from hips to spine and from
    // spine to head make 11. The skin part would add 4 more if it were taken for a bone: three
    // axes and a link from the head.
    ASSERT_EQ(lines.size(), 3u * 3u + 2u);
    int toChildren = 0, red = 0;
    for (const eng::DebugLine& l : lines) {
        if (l.color == bones->color) {
            ++toChildren;
        } else if (l.color == eng::Vector4(1.0f, 0.0f, 0.0f, 1.0f)) {
            ++red;
            EXPECT_NEAR(glm::distance(l.from, l.to), 0.1f, 1e-5f);
            // No bone is turned, so the right axis is the world's x and the whole length of 0.1
            // shows there.
            EXPECT_NEAR(l.to.x - l.from.x, 0.1f, 1e-5f) << "the right axis";
        }
    }
    EXPECT_EQ(toChildren, 2);
    EXPECT_EQ(red, 3);
    // The link must end at the head's place in the world, 0.5 + 0.4 = 0.9 above the hips, and not
    // at its local 0.4.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const eng::DebugLine& l) {
        return l.color == bones->color && l.to == head.position();
    }));
}

}  // namespace
