/*
 * Builds a humanoid skeleton under a model, drives it through an Animator and checks the bones
 * after fixed 1/60 s steps. The animator's state, clip name and parameters select a motion, which
 * ProceduralRig turns into bone rotations and a hip position; several tests call EvaluateMotion
 * directly to get the pose to compare with. RigWorld wires the scene, the animation system, the
 * animator and the rig together for most tests. Poses are mostly judged by angles and distances
 * against thresholds, while repeatability is checked with exact equality. A second controller,
 * with a layer for reactions, serves the named poses near the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Log.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

// The rig takes its motion from these names, so renaming a state can change what a test sees. Move
// and Jump are recognised by the state name, Strut through its clip, Walk_Catwalk. Move is 1 s
// long, so one walk cycle is 60 steps while Speed is 1.
constexpr const char* kModelController = R"({
  "name": "RigModel",
  "parameters": [
    {"name": "HighHeels", "type": "bool"},
    {"name": "Stumble", "type": "bool"},
    {"name": "Walking", "type": "bool"},
    {"name": "Speed", "type": "float", "default": 1}
  ],
  "layers": [
    {"name": "Base", "defaultState": "Idle",
     "states": [
       {"name": "Idle", "length": 2, "loop": true,
        "transitions": [{"to": "Move", "conditions": [{"parameter": "Walking", "mode": "true"}], "duration": 0.5}]},
       {"name": "Move", "length": 1, "loop": true, "speedParameter": "Speed"},
       {"name": "Jump", "length": 0.6},
       {"name": "Pose", "length": 2},
       {"name": "Fall", "length": 1},
       {"name": "Strut", "clip": "Walk_Catwalk", "length": 1, "loop": true}
     ]}
  ]
})";

// The dot product of two unit quaternions is the cosine of half the angle between them, hence the
// doubling: a dot of 0.5 gives 60 and so 120 degrees. The absolute value is needed because q and
// -q are the same rotation. The cap at 1 keeps a rounding error from turning acos into NaN.
float AngleDegrees(const Quaternion& a, const Quaternion& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
}

// Kept apart from the gtest fixture so that a test can also create worlds of its own, as the
// repeatability and pose style tests do.
struct RigWorld {
    Scene scene;
    AnimationSystem animation;
    Object* model = nullptr;
    Object* rigRoot = nullptr;
    ProceduralRig* rig = nullptr;
    Animator* animator = nullptr;

    RigWorld() {
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        scene.AddSystem(&animation);
        model = &scene.CreateObject("Model");
        animator = model->AddComponent<Animator>(AnimatorController::FromJson(kModelController, "RigModel"));
        // The builder returns the new root object under the model, and that root carries the
        // ProceduralRig component.
        rigRoot = &BuildHumanoidRig(scene, *model);
        rig = rigRoot->GetComponent<ProceduralRig>();
    }
    // The animation system is declared after the scene and so is destroyed before it. Removing it
    // first keeps the scene from holding a pointer to a system that is gone.
    ~RigWorld() { scene.RemoveSystem(&animation); }

    Object& Bone(HumanoidBone b) {
        Object* o = rig->bone(b);
        // ASSERT needs a function returning void, so EXPECT is used here, with the bone's name
        // added to the report.
        EXPECT_NE(o, nullptr) << BoneName(b);
        return *o;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) scene.Step();
    }
    // Forward (+z) position of a foot relative to the hips, in the model's space.
    float FootForward(HumanoidBone foot) {
        // Both points are taken into the model's space first, so the model's own place and facing
        // do not count. Subtracting the hips leaves only the leg's swing.
        return model->InverseTransformPoint(Bone(foot).position()).z -
               model->InverseTransformPoint(Bone(HumanoidBone::Hips).position()).z;
    }
};

// Test bodies can use the world's members directly, and gtest builds a new world for each test.
struct RigFixture : ::testing::Test, RigWorld {};

TEST_F(RigFixture, BuildsTheNamedSkeletonWithSkinParts) {
    struct Case {
        HumanoidBone bone;
        const char* name;
        const char* parent;
    };
    // Lists the whole hierarchy, with each parent named before its children. The hips hang from
    // the rig's root and not from another bone.
    const Case cases[] = {
        {HumanoidBone::Hips, "Hips", "Rig"},
        {HumanoidBone::Spine, "Spine", "Hips"},
        {HumanoidBone::Chest, "Chest", "Spine"},
        {HumanoidBone::Neck, "Neck", "Chest"},
        {HumanoidBone::Head, "Head", "Neck"},
        {HumanoidBone::UpperArmL, "UpperArm.L", "Chest"},
        {HumanoidBone::LowerArmL, "LowerArm.L", "UpperArm.L"},
        {HumanoidBone::HandL, "Hand.L", "LowerArm.L"},
        {HumanoidBone::UpperArmR, "UpperArm.R", "Chest"},
        {HumanoidBone::LowerArmR, "LowerArm.R", "UpperArm.R"},
        {HumanoidBone::HandR, "Hand.R", "LowerArm.R"},
        {HumanoidBone::UpperLegL, "UpperLeg.L", "Hips"},
        {HumanoidBone::LowerLegL, "LowerLeg.L", "UpperLeg.L"},
        {HumanoidBone::FootL, "Foot.L", "LowerLeg.L"},
        {HumanoidBone::UpperLegR, "UpperLeg.R", "Hips"},
        {HumanoidBone::LowerLegR, "LowerLeg.R", "UpperLeg.R"},
        {HumanoidBone::FootR, "Foot.R", "LowerLeg.R"},
    };
    // A bone added to the enum without a row here fails at once instead of going unchecked.
    ASSERT_EQ(std::size(cases), kHumanoidBoneCount);
    EXPECT_EQ(rigRoot->name(), "Rig");
    EXPECT_EQ(rigRoot->parent(), model);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(BoneName(c.bone), c.name);
        Object* bone = model->FindDescendant(c.name);
        ASSERT_NE(bone, nullptr);
        // Looking a bone up by name and by enum value must lead to the same object.
        EXPECT_EQ(bone, rig->bone(c.bone));
        ASSERT_NE(bone->parent(), nullptr);
        EXPECT_EQ(bone->parent()->name(), c.parent);
        // Unit scale on the bones means that things parented to them, such as clothing, are not
        // stretched. The visible shape is a separate child, so it can have a size of its own.
        EXPECT_EQ(bone->localScale(), Vector3(1.0f));
        Object* skin = bone->FindDirectChild(std::string("Skin.") + c.name);
        ASSERT_NE(skin, nullptr);
        auto* mr = skin->GetComponent<MeshRenderer>();
        ASSERT_NE(mr, nullptr);
        EXPECT_EQ(mr->material.color, RigStyle().skinColor);
    }
    // The left side is -x, and the figure stands on the model's origin.
    EXPECT_LT(Bone(HumanoidBone::HandL).position().x, 0.0f);
    EXPECT_GT(Bone(HumanoidBone::HandR).position().x, 0.0f);
    // The foot bone is expected at 4 percent of the 1.75 m height, 0.07 m, give or take 0.05.
    EXPECT_NEAR(Bone(HumanoidBone::FootL).position().y, 0.04f * 1.75f, 0.05f);
    EXPECT_GT(Bone(HumanoidBone::Head).position().y, 1.5f);
}

TEST_F(RigFixture, StyleSetsHeightColourAndLayer) {
    Object& other = scene.CreateObject("Other");
    RigStyle style;
    // Twice the 1.75 m of the fixture's rig, which serves as the reference for the head height
    // below. No step has run, so both rigs are still as they were built.
    style.height = 3.5f;
    style.skinColor = Vector4(0.3f, 0.2f, 0.1f, 1.0f);
    style.layer = 7;
    Object& root = BuildHumanoidRig(scene, other, style);
    Object* head = root.FindDescendant("Head");
    ASSERT_NE(head, nullptr);
    EXPECT_NEAR(head->position().y, 2.0f * Bone(HumanoidBone::Head).position().y, 1e-3f);
    // The layer has to reach the bone as well as its skin, which is checked at the end.
    EXPECT_EQ(head->layer(), 7);
    auto* mr = root.FindDescendant("Skin.Head")->GetComponent<MeshRenderer>();
    EXPECT_EQ(mr->material.color, style.skinColor);
    EXPECT_EQ(root.FindDescendant("Skin.Head")->layer(), 7);
}

TEST_F(RigFixture, WalkCycleSwingsTheLegsInTurn) {
    animator->Play("Move");
    std::vector<float> left, right;
    for (int i = 0; i < 120; ++i) {  // two cycles
        scene.Step();
        left.push_back(FootForward(HumanoidBone::FootL));
        right.push_back(FootForward(HumanoidBone::FootR));
    }
    EXPECT_EQ(rig->motion(), RigMotion::Walk);
    // These are iterators into the left foot's samples. The position of the maximum becomes an
    // index, so that the right foot can be read at the same step.
    const auto [lmin, lmax] = std::minmax_element(left.begin(), left.end());
    EXPECT_GT(*lmax - *lmin, 0.25f);  // a real stride at 1.75 m
    // Opposite legs: when one foot is ahead the other is behind.
    const size_t ahead = static_cast<size_t>(lmax - left.begin());
    EXPECT_GT(left[ahead], 0.1f);
    EXPECT_LT(right[ahead], -0.1f);
    // One cycle per state length: the same phase a second later looks the same.
    for (size_t i = 0; i + 60 < left.size(); i += 7) EXPECT_NEAR(left[i], left[i + 60], 1e-3f) << i;
}

TEST_F(RigFixture, FasterSpeedMeansLongerStrides) {
    // Measures the swing without a scene: the left thigh's angle between two phases half a cycle
    // apart.
    auto stride = [&](float speed) {
        RigGait g;
        g.speed = speed;
        return AngleDegrees(EvaluateMotion(RigMotion::Walk, 0.25f, g)[HumanoidBone::UpperLegL],
                            EvaluateMotion(RigMotion::Walk, 0.75f, g)[HumanoidBone::UpperLegL]);
    };
    // Doubling the speed must widen the swing by more than a fifth, but it need not double it.
    EXPECT_GT(stride(2.0f), stride(1.0f) * 1.2f);
    EXPECT_LT(stride(0.5f), stride(1.0f));
}

TEST_F(RigFixture, SameFramesGiveTheSamePose) {
    auto run = [](std::vector<Quaternion>& out) {
        // A new world for each run, so nothing can carry over from the first to the second.
        RigWorld f;
        f.animator->Play("Move");
        f.animator->SetBool("HighHeels", true);
        f.Steps(37);
        f.animator->Play("Jump");
        // The jump lasts 0.6 s, or 36 steps, so the snapshot is taken in the middle of it, soon
        // after a change from walking in heels. That brings gait, heels and jump into one
        // comparison.
        f.Steps(20);
        for (size_t i = 0; i < kHumanoidBoneCount; ++i)
            out.push_back(f.rig->bone(static_cast<HumanoidBone>(i))->localRotation());
        // The hips also move, so their position is packed into a quaternion with w = 0 and fits in
        // the same list.
        out.push_back(Quaternion(0, f.rig->bone(HumanoidBone::Hips)->localPosition()));
    };
    std::vector<Quaternion> a, b;
    run(a);
    run(b);
    ASSERT_EQ(a.size(), b.size());
    // Exact equality on purpose: the same steps must give the same floats, not merely close ones.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

TEST_F(RigFixture, ClothingOnABoneFollowsItAndSkinCanBeHidden) {
    // The boot is a child of the foot bone, and nothing else in the test moves it.
    Object& shoe = scene.CreateObject("PF_CH_FT_Boot", &Bone(HumanoidBone::FootL));
    Object* skin = Bone(HumanoidBone::Head).FindDirectChild("Skin.Head");
    skin->SetActive(false);  // a hat covers the head
    animator->Play("Move");
    std::vector<float> z;
    for (int i = 0; i < 60; ++i) {
        scene.Step();
        z.push_back(model->InverseTransformPoint(shoe.position()).z);
    }
    const auto [mn, mx] = std::minmax_element(z.begin(), z.end());
    EXPECT_GT(*mx - *mn, 0.25f);
    // Hiding the skin must leave the bone itself active, or whatever else is parented to it would
    // vanish too.
    EXPECT_TRUE(Bone(HumanoidBone::Head).activeInHierarchy());
    EXPECT_FALSE(skin->activeInHierarchy());
}

TEST_F(RigFixture, StateChangesBlendInsteadOfSnapping) {
    animator->Play("Move", -1, 0.25f);
    Steps(3);
    // Pose raises the right arm by 150 degrees: Play switches at once, the body follows.
    const Quaternion before = Bone(HumanoidBone::UpperArmR).localRotation();
    // Starting halfway through the state skips the part where the pose is struck. The target arm
    // is already raised, so any smoothness seen below comes from the rig's blending.
    animator->Play("Pose", -1, 0.5f);
    float largestStep = 0.0f;
    Quaternion prev = before;
    for (int i = 0; i < 30; ++i) {
        scene.Step();
        const Quaternion now = Bone(HumanoidBone::UpperArmR).localRotation();
        // Keeps the largest change within one step. Without blending, a single step would show
        // nearly the whole turn of the arm.
        largestStep = std::max(largestStep, AngleDegrees(prev, now));
        prev = now;
    }
    EXPECT_LT(largestStep, 25.0f);
    // The state lasts 2 s and 30 steps are 0.5 s, so its normalized time has moved from 0.5 to
    // 0.75. By then the blend must be over, to within one degree.
    const RigPose settled = EvaluateMotion(RigMotion::Pose, 0.5f + 30.0f / 60.0f / 2.0f, RigGait());
    EXPECT_EQ(rig->motion(), RigMotion::Pose);
    EXPECT_LT(AngleDegrees(prev, settled[HumanoidBone::UpperArmR]), 1.0f);
    EXPECT_GT(AngleDegrees(before, prev), 120.0f);
}

TEST_F(RigFixture, TransitionsMixBothStatesByProgress) {
    Steps(2);
    animator->SetBool("Walking", true);
    bool sawMix = false;
    for (int i = 0; i < 40; ++i) {
        scene.Step();
        if (!animator->IsInTransition(0)) continue;
        const float p = animator->GetTransitionProgress(0);
        // Near either end of a transition one state dominates, so only the middle, from 0.3 to
        // 0.7, is compared.
        if (p < 0.3f || p > 0.7f) continue;
        const auto cur = animator->GetCurrentAnimatorStateInfo(0), next = animator->GetNextAnimatorStateInfo(0);
        const Quaternion idle = EvaluateMotion(RigMotion::Idle, cur.normalizedTime, RigGait())[HumanoidBone::UpperLegL];
        const Quaternion walk = EvaluateMotion(RigMotion::Walk, next.normalizedTime, RigGait())[HumanoidBone::UpperLegL];
        // The pose shown was computed a frame earlier; it lies between the two.
        const Quaternion shown = Bone(HumanoidBone::UpperLegL).localRotation();
        const float full = AngleDegrees(idle, walk);
        // The legs swing while the states mix. When the two poses are less than 5 degrees apart,
        // lying between them says too little.
        if (full < 5.0f) continue;
        // A rotation between the two is closer to each of them than they are to each other.
        EXPECT_LT(AngleDegrees(shown, idle), full);
        EXPECT_LT(AngleDegrees(shown, walk), full);
        sawMix = true;
    }
    // The loop skips many frames. Without this the test could pass having compared nothing.
    EXPECT_TRUE(sawMix);
    EXPECT_EQ(rig->motion(), RigMotion::Walk);
}

TEST_F(RigFixture, HighHeelsFadeInLiftTheBodyAndPointTheToes) {
    animator->Play("Idle");
    Steps(2);
    // The flat pose is recorded before the parameter changes, and the later heights are measured
    // as a rise from it.
    const float hipsFlat = Bone(HumanoidBone::Hips).localPosition().y;
    const Quaternion footFlat = Bone(HumanoidBone::FootL).localRotation();
    animator->SetBool("HighHeels", true);
    scene.Step();
    scene.Step();
    // Two steps in, the hips must have begun to rise but be less than halfway there. Switching the
    // heels on in one go would fail the second bound.
    const float partway = Bone(HumanoidBone::Hips).localPosition().y - hipsFlat;
    Steps(30);
    const float lifted = Bone(HumanoidBone::Hips).localPosition().y - hipsFlat;
    EXPECT_GT(lifted, 0.03f);
    EXPECT_GT(partway, 0.0f);
    EXPECT_LT(partway, lifted * 0.5f);
    // Toes down: the foot's forward axis points below the horizon.
    const Vector3 toes = Bone(HumanoidBone::FootL).localRotation() * Vector3(0, 0, 1);
    EXPECT_LT(toes.y, -0.3f);
    EXPECT_GT(AngleDegrees(footFlat, Bone(HumanoidBone::FootL).localRotation()), 20.0f);
}

TEST_F(RigFixture, StumbleBoolLeansTheWalkForward) {
    animator->Play("Move");
    Steps(5);
    // The spine's up axis tips towards +z as the body leans forward, so its z measures the lean.
    const Vector3 upright = Bone(HumanoidBone::Spine).localRotation() * Vector3(0, 1, 0);
    animator->SetBool("Stumble", true);
    Steps(20);
    const Vector3 lurch = Bone(HumanoidBone::Spine).localRotation() * Vector3(0, 1, 0);
    EXPECT_GT(lurch.z, upright.z + 0.25f);
    // The parameter only changes how the walk looks. The motion stays Walk, unlike for a state
    // named Stumble, which has a motion of its own.
    EXPECT_EQ(rig->motion(), RigMotion::Walk);
}

TEST_F(RigFixture, ClipNameChoosesTheMotion) {
    animator->Play("Strut");
    // The state name does not mention walking, so the motion has to come from the clip's name.
    Steps(2);
    EXPECT_EQ(rig->motion(), RigMotion::Walk);
}

TEST(MotionForState, NamesMapToMotions) {
    struct Case {
        const char* name;
        RigMotion motion;
    };
    // A layer prefix, lower case and trailing characters do not prevent a match. StumbleWalk holds
    // two known words and Stumble wins. A name without a known word falls back to Idle.
    const Case cases[] = {
        {"Move", RigMotion::Walk},     {"Base.Move", RigMotion::Walk}, {"walk_heels", RigMotion::Walk},
        {"Run", RigMotion::Walk},      {"Jump", RigMotion::Jump},      {"Pose", RigMotion::Pose},
        {"Pose3", RigMotion::Pose},    {"Idle", RigMotion::Idle},      {"Fall", RigMotion::Fall},
        {"FallBack", RigMotion::Fall}, {"Stumble", RigMotion::Stumble}, {"StumbleWalk", RigMotion::Stumble},
        {"Dance", RigMotion::Idle},    {"", RigMotion::Idle},
    };
    for (const Case& c : cases) EXPECT_EQ(MotionForState(c.name), c.motion) << c.name;
}

TEST(ProceduralRigStandalone, IdlesWithoutAnAnimatorAndWarnsOnceAboutMissingBones) {
    ScopedLogCapture log;
    Scene scene;
    scene.time().fixedDeltaTime = 1.0f / 60.0f;
    Object& model = scene.CreateObject("Lonely");
    BuildHumanoidRig(scene, model);
    // One and a half seconds with no Animator and no AnimationSystem: the rig is posed by the
    // scene's own step and has nothing to complain about.
    for (int i = 0; i < 90; ++i) scene.Step();
    EXPECT_TRUE(log->Lines().empty());
    EXPECT_EQ(model.FindDescendant("Rig")->GetComponent<ProceduralRig>()->motion(), RigMotion::Idle);

    Object& bare = scene.CreateObject("Bare");
    Object& rigOnly = scene.CreateObject("Rig", &bare);
    // The rig is put together by hand with a single bone, so the bones after Hips are the ones
    // reported missing.
    scene.CreateObject("Hips", &rigOnly);
    rigOnly.AddComponent<ProceduralRig>();
    for (int i = 0; i < 3; ++i) scene.Step();
    // Three steps and one line: the warning is not repeated each frame. It also shows that the
    // complete rig, which is stepped along with this one, stays quiet.
    EXPECT_EQ(log->Lines().size(), 1u);
    EXPECT_TRUE(log->ContainsPart("ProceduralRig on Rig: missing bones Spine, Chest"));
}

TEST(ProceduralRigStandalone, CopiesOfATemplatePoseTheirOwnBones) {
    Scene scene;
    AnimationSystem animation;
    scene.AddSystem(&animation);
    scene.time().fixedDeltaTime = 1.0f / 60.0f;
    Object& tmpl = scene.CreateTemplate("ModelTemplate");
    tmpl.AddComponent<Animator>(AnimatorController::FromJson(kModelController, "RigModel"));
    BuildHumanoidRig(scene, tmpl);
    Object& a = scene.Instantiate(tmpl, nullptr);
    // References to bones must be found again in the copy. If they were carried over, b would pose
    // the bones of a.
    Object& b = scene.Instantiate(a, nullptr);  // a copy of a live, bound rig
    // The two copies walk half a cycle apart, so a shared set of bones would show up as equal leg
    // angles below.
    a.GetComponent<Animator>()->Play("Move", -1, 0.25f);
    b.GetComponent<Animator>()->Play("Move", -1, 0.75f);
    for (int i = 0; i < 3; ++i) scene.Step();
    const Quaternion ta = tmpl.FindDescendant("UpperLeg.L")->localRotation();
    const Quaternion la = a.FindDescendant("UpperLeg.L")->localRotation();
    const Quaternion lb = b.FindDescendant("UpperLeg.L")->localRotation();
    // The template gets no pose: its leg keeps the rotation it was built with.
    EXPECT_EQ(ta, kIdentityRotation);
    EXPECT_GT(AngleDegrees(la, lb), 20.0f);
    EXPECT_EQ(b.FindDescendant("Rig")->GetComponent<ProceduralRig>()->bone(HumanoidBone::Head), b.FindDescendant("Head"));
    // The system is destroyed before the scene here as well, so it has to be taken out first.
    scene.RemoveSystem(&animation);
}

}  // namespace

// ------------------------------------------------------------------ named poses and reactions

namespace {

// The base layer chooses the motion and the Reaction layer adds to it. Shaking lasts 0.9 s, or 54
// steps, and returns to Calm by its exit time without any parameter.
constexpr const char* kPosingController = R"({
  "name": "Posing",
  "parameters": [
    {"name": "PoseStyle", "type": "int"},
    {"name": "Shake", "type": "trigger"}
  ],
  "layers": [
    {"name": "Base", "defaultState": "Idle",
     "states": [
       {"name": "Idle", "length": 2, "loop": true},
       {"name": "Pose", "length": 2},
       {"name": "Sad", "clip": "Dismay", "length": 1.5}
     ]},
    {"name": "Reaction", "weight": 1,
     "states": [
       {"name": "Calm", "loop": true,
        "transitions": [{"to": "Shaking", "conditions": [{"parameter": "Shake", "mode": "true"}]}]},
       {"name": "Shaking", "clip": "HeadShake", "length": 0.9,
        "transitions": [{"to": "Calm", "exitTime": 1}]}
     ]}
  ]
})";

}  // namespace

TEST(RigPoses, EveryNamedPoseIsItsOwnAndItsNameReadsBack) {
    std::vector<RigPose> poses;
    for (int i = 0; i < kPoseStyleCount; ++i) {
        const auto style = static_cast<PoseStyle>(i);
        SCOPED_TRACE(ToString(style));
        // Starts from a valid style so that, for the other styles, the lookup has to write its
        // result for the comparison to pass.
        PoseStyle back = PoseStyle::Twirl;
        ASSERT_TRUE(PoseStyleNamed(ToString(style), back));
        EXPECT_EQ(back, style);
        RigGait gait;
        gait.pose = style;
        // At 0.6 the pose is well past the first fifth, in which it is struck.
        poses.push_back(EvaluateMotion(RigMotion::Pose, 0.6f, gait));
        // Struck over the first fifth of the state: nothing at its very start.
        const RigPose start = EvaluateMotion(RigMotion::Pose, 0.0f, gait);
        for (size_t b = 0; b < kHumanoidBoneCount; ++b) EXPECT_LT(AngleDegrees(start.rotations[b], kIdentityRotation), 2.0f);
    }
    for (size_t a = 0; a < poses.size(); ++a)
        for (size_t b = a + 1; b < poses.size(); ++b) {
            // Two poses may share many joints, so only the bone that differs most is judged. It
            // has to differ by more than 20 degrees for each pair.
            float most = 0.0f;
            for (size_t k = 0; k < kHumanoidBoneCount; ++k)
                most = std::max(most, AngleDegrees(poses[a].rotations[k], poses[b].rotations[k]));
            EXPECT_GT(most, 20.0f) << ToString(static_cast<PoseStyle>(a)) << " and " << ToString(static_cast<PoseStyle>(b));
        }
    PoseStyle none = PoseStyle::HandOnHip;
    EXPECT_FALSE(PoseStyleNamed("Cartwheel", none));
}

TEST(RigPoses, TheAnimatorsPoseStyleChoosesThePoseAndOtherLayersAddTheirReactions) {
    RigWorld w;
    // Replaces the controller the world was built with, while the rig stays bound to the same
    // animator.
    w.animator->SetController(AnimatorController::FromJson(kPosingController, "Posing"));
    w.Steps(2);
    // The style is set before Play, so the state starts with it. After 40 steps, 0.67 s of the 2 s
    // state, the pose has been fully struck, as the first fifth takes only 24 steps. The result is
    // the hand's position in the world.
    const auto armAfter = [&](int style) {
        w.animator->SetInteger(kPoseStyleParameter, style);
        w.animator->Play("Pose", 0, 0.0f);
        w.Steps(40);
        EXPECT_EQ(w.rig->motion(), RigMotion::Pose);
        return w.Bone(HumanoidBone::HandR).position();
    };
    const Vector3 raised = armAfter(static_cast<int>(PoseStyle::ArmsUp));
    const Vector3 pointing = armAfter(static_cast<int>(PoseStyle::Point));
    // Both head heights are read now, while the pointing pose is held, and not at the time of each
    // hand position.
    EXPECT_GT(raised.y, w.Bone(HumanoidBone::Head).position().y);    // both arms up: the hand over the head
    EXPECT_LT(pointing.y, w.Bone(HumanoidBone::Head).position().y);  // pointing ahead: at shoulder height
    EXPECT_GT(w.model->InverseTransformPoint(pointing).z, 0.3f);     // and well in front of her

    // A clip naming a reaction of its own shows it, and a layer's reaction adds on top.
    w.animator->Play("Sad", 0, 0.0f);
    w.Steps(30);
    EXPECT_EQ(w.rig->motion(), RigMotion::Dismay);
    w.animator->Play("Idle", 0, 0.0f);
    // Gives the change back to Idle half a second to settle before the head's rotation is taken as
    // the reference.
    w.Steps(30);
    const Quaternion still = w.Bone(HumanoidBone::Head).localRotation();
    w.animator->SetTrigger("Shake");
    // 0.25 s into the 0.9 s shake. The base layer is still on Idle, so the head's turn comes from
    // the reaction.
    w.Steps(15);
    EXPECT_GT(AngleDegrees(w.Bone(HumanoidBone::Head).localRotation(), still), 5.0f);
    // 75 steps since the trigger, more than the 54 of the clip, so the layer has gone back to
    // Calm.
    w.Steps(60);
    EXPECT_LT(AngleDegrees(w.Bone(HumanoidBone::Head).localRotation(), still), 3.0f) << "over once the clip ends";
}

TEST(RigOverlays, ClipNamesMapToReactions) {
    EXPECT_EQ(OverlayForClip("HeadShake"), RigOverlay::HeadShake);
    EXPECT_EQ(OverlayForClip("Catch"), RigOverlay::Catch);
    // A name that merely contains Head is not taken for HeadShake.
    EXPECT_EQ(OverlayForClip("BigHead"), RigOverlay::None);
    EXPECT_EQ(OverlayForClip(""), RigOverlay::None);
    // Dismay counts as a motion and so replaces the base pose, where a reaction is added on top of
    // it.
    EXPECT_EQ(MotionForState("Dismay"), RigMotion::Dismay);
}
