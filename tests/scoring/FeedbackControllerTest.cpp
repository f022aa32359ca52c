// Floating feedback texts and the effects fired at the emitter points.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "audio/FloatingText.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "scoring/FeedbackController.h"

namespace {

using ::testing::UnorderedElementsAre;

// The tolerance is an absolute distance in scene units, so it suits the small coordinates of this
// rig, where positions stay within a few units of the origin.
bool Near(const eng::Vector3& a, const eng::Vector3& b) { return glm::distance(a, b) < 1e-4f; }
// A quaternion and its negation describe the same rotation, hence the absolute value of the dot
// product. For unit quaternions the dot is the cosine of half the angle between them, so the limit
// lets through a difference of about half a degree.
bool Near(const eng::Quaternion& a, const eng::Quaternion& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

// A head, a text canvas, effect templates and emitter points around the origin.
class FeedbackRig {
public:
    // The order matters: the controller's fields are filled while the scene is still loading, and
    // FindEmitters comes last because the emitters must already exist, be active and carry their
    // tag when it searches.
    FeedbackRig(int successEffects, int failEffects, int emitterCount) {
        // A fixed seed makes picks drawn from the shared generator repeat from run to run, which
        // the tests that collect random choices depend on.
        eng::Random::SeedShared(3);
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        scene.BeginLoading();
        head = &scene.CreateObject("Head");
        head->SetPosition(eng::Vector3(0.5f, 1.7f, 2.0f));
        canvas = &scene.CreateObject("FeedbackCanvas");
        canvas->AddComponent<eng::RectTransform>();
        canvas->AddComponent<eng::Canvas>();

        eng::Object& fbObj = scene.CreateObject("FeedbackController");
        fb = fbObj.AddComponent<FeedbackController>();
        fb->textFX = eng::Ref<eng::Object>(&FloatingText::BuildTemplate(scene, nullptr));
        fb->textParent = eng::Ref<eng::Object>(canvas);
        // The number in each name tells a test which template a copy came from. Templates must not
        // show up among the scene roots, or Copies would count them too.
        for (int i = 0; i < successEffects; ++i)
            fb->fbSuccessFX.emplace_back(&scene.CreateTemplate(eng::Cat("Success", i)));
        for (int i = 0; i < failEffects; ++i) fb->fbFailFX.emplace_back(&scene.CreateTemplate(eng::Cat("Fail", i)));
        fb->fbSuccessPoseFX = eng::Ref<eng::Object>(&scene.CreateTemplate("PoseFX"));
        fb->head = eng::Ref<eng::Object>(head);
        // This object's name also starts with "Success", but as a child of the head it is not a
        // root, so Copies("Success") leaves it out. The same holds for FailFX. Moving either to
        // the root would upset the counts.
        successFX = &scene.CreateObject("SuccessFX", head);
        // Both objects start switched off so that a later activeSelf() proves the controller
        // turned them on.
        successFX->SetActive(false);
        failFX = &scene.CreateObject("FailFX", head);
        failFX->SetActive(false);
        fb->successFX = eng::Ref<eng::Object>(successFX);
        fb->failFX = eng::Ref<eng::Object>(failFX);
        // The tests repeat this half unit as a literal when they work out where a success copy
        // belongs, so change both together.
        fb->offset = eng::Vector3(0.0f, 0.5f, 0.0f);
        for (int i = 0; i < emitterCount; ++i) {
            eng::Object& e = scene.CreateObject(eng::Cat("Emitter", i));
            e.SetTag("FeedbackEmitter");
            // Each emitter gets its own place and heading, so a copy made at the wrong one is
            // noticed. With three emitters x is -2, 0 and 2, and the yaw is 0, 30 and 60 degrees.
            e.SetPosition(eng::Vector3(2.0f * static_cast<float>(i) - 2.0f, 1.0f, 5.0f));
            e.SetRotation(eng::EulerDegrees(0.0f, 30.0f * static_cast<float>(i), 0.0f));
            emitterObjects.push_back(&e);
        }
        scene.FinishLoading();
        fb->FindEmitters();
    }

    // Effect copies (at the scene root) whose name starts with prefix.
    std::vector<eng::Object*> Copies(const std::string& prefix) const {
        std::vector<eng::Object*> out;
        // The result keeps root order, and tests pair it by index with emitterObjects. Calling
        // rfind with position 0 tests the start of the name alone.
        for (const auto& r : scene.roots())
            if (!r->IsDestroyed() && r->name().rfind(prefix, 0) == 0) out.push_back(r.get());
        return out;
    }
    // Lists the live texts in child order, so back() is the newest one. Those already destroyed
    // but still held by the canvas are skipped.
    std::vector<eng::Object*> Texts() const {
        std::vector<eng::Object*> out;
        for (const auto& c : canvas->children())
            if (!c->IsDestroyed()) out.push_back(c.get());
        return out;
    }
    static std::string TextOf(const eng::Object& copy) {
        // A copy without a label yields a marker string, so the comparison fails readably instead
        // of dereferencing null.
        const auto* label = copy.GetComponentInChildren<eng::Label>(true);
        return label ? label->text : "(no label)";
    }

    // The scene holds the objects that the raw pointers below refer to. A pointer goes stale once
    // its object is destroyed, so a test must not use it after that.
    eng::Scene scene;
    FeedbackController* fb = nullptr;
    eng::Object* head = nullptr;
    eng::Object* canvas = nullptr;
    eng::Object* successFX = nullptr;
    eng::Object* failFX = nullptr;
    std::vector<eng::Object*> emitterObjects;
};

TEST(FeedbackController, SuccessWithNoTextAndNoComplimentsFiresTheEffectsButShowsNoText) {
    FeedbackRig rig(1, 1, 3);
    ASSERT_TRUE(rig.fb->successText.empty());
    rig.fb->FeedbackSuccess("", "Jump", 1.0f);
    const auto copies = rig.Copies("Success");
    ASSERT_EQ(copies.size(), 3u);
    for (size_t i = 0; i < copies.size(); ++i) {
        // Equal indices work because copies are expected in the order of the emitters.
        EXPECT_TRUE(Near(copies[i]->position(), rig.emitterObjects[i]->position() + eng::Vector3(0, 0.5f, 0)));
        EXPECT_TRUE(Near(copies[i]->rotation(), rig.emitterObjects[i]->rotation()));
    }
    EXPECT_TRUE(rig.Texts().empty());
    EXPECT_TRUE(rig.successFX->activeSelf());
    EXPECT_FALSE(rig.failFX->activeSelf());
}

TEST(FeedbackController, AGivenTextFloatsOverTheHeadAtItsScaleForItsLifetime) {
    FeedbackRig rig(1, 1, 2);
    rig.fb->FeedbackSuccess("<color=green>PERFECT!", "", 1.5f);
    auto texts = rig.Texts();
    ASSERT_EQ(texts.size(), 1u);
    eng::Object& copy = *texts[0];
    EXPECT_EQ(FeedbackRig::TextOf(copy), "<color=green>PERFECT!");
    // The raw text keeps its colour tag, while the displayed text has it stripped.
    EXPECT_EQ(copy.GetComponentInChildren<eng::Label>(true)->displayText(), "PERFECT!");
    EXPECT_TRUE(Near(copy.position(), rig.head->position()));
    EXPECT_TRUE(Near(copy.rotation(), eng::kIdentityRotation));
    EXPECT_TRUE(Near(copy.localScale(), eng::Vector3(1.5f)));

    // It rises and is removed by itself: there for 1.4 s, gone by 1.5 s and a frame.
    for (int i = 0; i < 84; ++i) rig.scene.Step();
    ASSERT_EQ(rig.Texts().size(), 1u);
    // The reference is still valid here, since the text was just found alive. It must not be used
    // after the next loop, which outlasts the text.
    EXPECT_GT(copy.position().y, rig.head->position().y);
    // At 60 steps a second, 84 steps make 1.4 s. These 8 bring the total to 92, about 1.53 s.
    for (int i = 0; i < 8; ++i) rig.scene.Step();
    EXPECT_TRUE(rig.Texts().empty());
}

TEST(FeedbackController, AnEmptyTextPicksEveryComplimentOfTheTitleDataList) {
    FeedbackRig rig(0, 0, 0);
    rig.fb->successText = {"FABULOUS!", "STUNNING!", "WERK IT!"};
    std::set<std::string> shown;
    // Thirty draws from three entries make missing one very unlikely. No step runs in between, so
    // the texts pile up and back() is the one just made.
    for (int i = 0; i < 30; ++i) {
        rig.fb->SuccessText("", "Pose", 1.0f);
        shown.insert(FeedbackRig::TextOf(*rig.Texts().back()));
    }
    EXPECT_THAT(shown, UnorderedElementsAre("FABULOUS!", "STUNNING!", "WERK IT!"));
}

TEST(FeedbackController, FailureEffectsComeOnlyFromTheFailureListAndUseAllOfIt) {
    // The lists differ in length on purpose: an index drawn from the size of the success list
    // would reach just Fail0 and Fail1.
    FeedbackRig rig(2, 5, 1);
    for (int i = 0; i < 100; ++i) rig.fb->FeedbackFail("<color=red>OOPS!");
    std::set<std::string> used;
    for (eng::Object* o : rig.Copies("Fail")) used.insert(o->name());
    EXPECT_THAT(used, UnorderedElementsAre("Fail0", "Fail1", "Fail2", "Fail3", "Fail4"));
    EXPECT_EQ(rig.Copies("Fail").size(), 100u) << "one per call at the one emitter";
    EXPECT_TRUE(rig.Copies("Success").empty());
    EXPECT_TRUE(rig.failFX->activeSelf());
    EXPECT_FALSE(rig.successFX->activeSelf());
    // Failure texts keep the template's scale.
    EXPECT_TRUE(Near(rig.Texts().back()->localScale(), eng::Vector3(1.0f)));
}

TEST(FeedbackController, WithNoEmittersOnlyTheTextAndTheSwitchedOnEffectAppear) {
    FeedbackRig rig(1, 1, 0);
    rig.fb->FeedbackFail("<color=red>MISSED TURN!");
    rig.fb->FeedbackSuccess("<color=#FFFF00FF>GOOD", "", 0.6f);
    EXPECT_TRUE(rig.Copies("Fail").empty());
    EXPECT_TRUE(rig.Copies("Success").empty());
    ASSERT_EQ(rig.Texts().size(), 2u);
    EXPECT_EQ(FeedbackRig::TextOf(*rig.Texts()[0]), "<color=red>MISSED TURN!");
    EXPECT_EQ(FeedbackRig::TextOf(*rig.Texts()[1]), "<color=#FFFF00FF>GOOD");
    // Both are on at the end, so showing one outcome does not switch the other's effect off.
    EXPECT_TRUE(rig.failFX->activeSelf());
    EXPECT_TRUE(rig.successFX->activeSelf());
}

TEST(FeedbackController, AFailureWithNoTextAndNoRemarksStillSwitchesTheEffectOn) {
    FeedbackRig rig(0, 0, 1);
    rig.fb->FailText("");
    EXPECT_TRUE(rig.Texts().empty());
    EXPECT_TRUE(rig.failFX->activeSelf());
    // With a single remark in the list the random pick has one possible result.
    rig.fb->failText = {"<color=red>CAREFUL!"};
    rig.fb->FailText("");
    ASSERT_EQ(rig.Texts().size(), 1u);
    EXPECT_EQ(FeedbackRig::TextOf(*rig.Texts()[0]), "<color=red>CAREFUL!");
}

TEST(FeedbackController, PoseEffectsGoToTheHeadOnSuccessAndBelowTheEmittersOnFailure) {
    FeedbackRig rig(1, 1, 2);
    rig.fb->successText = {"GORGEOUS!"};
    rig.fb->FeedbackSuccessPose("");
    auto poses = rig.Copies("PoseFX");
    ASSERT_EQ(poses.size(), 2u) << "one per emitter";
    for (eng::Object* p : poses) {
        // Success poses ignore the emitters' places: the emitter count sets how many copies there
        // are, yet all of them sit at the head, unrotated.
        EXPECT_TRUE(Near(p->position(), rig.head->position()));
        EXPECT_TRUE(Near(p->rotation(), eng::kIdentityRotation));
    }
    ASSERT_EQ(rig.Texts().size(), 1u);
    EXPECT_EQ(FeedbackRig::TextOf(*rig.Texts()[0]), "GORGEOUS!");
    EXPECT_TRUE(Near(rig.Texts()[0]->localScale(), eng::Vector3(1.0f)));
    EXPECT_TRUE(rig.successFX->activeSelf());

    rig.fb->FeedbackFailPose("<color=red>TIME UP!");
    poses = rig.Copies("PoseFX");
    // No step has run, so the two success copies are still there and the failure copies follow at
    // indices 2 and 3.
    ASSERT_EQ(poses.size(), 4u);
    for (size_t i = 0; i < 2; ++i) {
        // The drop is one full unit from the emitter itself; the controller's offset of half a
        // unit up plays no part.
        EXPECT_TRUE(Near(poses[2 + i]->position(), rig.emitterObjects[i]->position() - eng::Vector3(0, 1, 0)));
        EXPECT_TRUE(Near(poses[2 + i]->rotation(), rig.emitterObjects[i]->rotation()));
    }
    EXPECT_EQ(FeedbackRig::TextOf(*rig.Texts().back()), "<color=red>TIME UP!");
    EXPECT_TRUE(rig.failFX->activeSelf());
}

TEST(FeedbackController, EmittersAreTheActiveTaggedObjectsFoundAtLevelStart) {
    FeedbackRig rig(1, 0, 3);
    rig.emitterObjects[1]->SetActive(false);
    // The rig already ran this search and found three. Ending with two shows that a new search
    // replaces the list instead of adding to it.
    rig.fb->FindEmitters();
    ASSERT_EQ(rig.fb->emitters.size(), 2u);
    EXPECT_EQ(rig.fb->emitters[0].get(), rig.emitterObjects[0]);
    EXPECT_EQ(rig.fb->emitters[1].get(), rig.emitterObjects[2]);

    // An emitter removed since (the level changed) is skipped.
    rig.scene.Destroy(rig.emitterObjects[0]);
    // The step lets the destruction take effect. The list is not searched again, so the controller
    // still holds an entry for the removed emitter and has to pass over it.
    rig.scene.Step();
    rig.fb->FeedbackSuccess("x", "", 1.0f);
    ASSERT_EQ(rig.Copies("Success").size(), 1u);
    EXPECT_TRUE(Near(rig.Copies("Success")[0]->position(), rig.emitterObjects[2]->position() + eng::Vector3(0, 0.5f, 0)));
}

TEST(FeedbackController, WithoutATextTemplateTheEffectsStillFireAndItIsSaidOnce) {
    FeedbackRig rig(1, 1, 1);
    // Text parent and head remain set, so one missing reference is enough to suppress the texts.
    rig.fb->textFX = nullptr;
    // The capture has to be in place before the first call, because the message is not repeated on
    // the second.
    eng::ScopedLogCapture log;
    rig.fb->FeedbackSuccess("a", "", 1.0f);
    rig.fb->FeedbackFail("b");
    EXPECT_EQ(rig.Copies("Success").size(), 1u);
    EXPECT_EQ(rig.Copies("Fail").size(), 1u);
    EXPECT_TRUE(rig.Texts().empty());
    EXPECT_EQ(log->Count("FeedbackController: no text effect, text or head set; floating texts are not shown"), 1);
}

}  // namespace
