/*
 * Poses a humanoid skeleton by formula rather than from recorded animation. State and clip names
 * select a motion, the motion functions turn normalised time into Euler angles per bone, and
 * EvaluateMotion converts those into a RigPose of quaternions plus a hips offset. ProceduralRig
 * runs this in LateUpdate: it updates the gait weights, asks Target for the blended pose of the
 * animator's layers, fades over sudden state changes, and writes the result to the bones in Apply.
 * BuildHumanoidRig creates the matching object tree, whose names Bind later searches for. The bone
 * tables and pose arrays share the HumanoidBone order, so a new bone has to be added to each at
 * the same place.
 */
#include "engine/anim/HumanoidRig.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"

namespace eng {
namespace {

constexpr float kTau = 6.28318530718f;

// Indexed by the HumanoidBone value. The same strings name the objects in BuildHumanoidRig and are
// what Bind looks for, so renaming one here unbinds rigs made with the old name.
constexpr const char* kBoneNames[kHumanoidBoneCount] = {
    "Hips", "Spine", "Chest", "Neck", "Head",
    "UpperArm.L", "LowerArm.L", "Hand.L",
    "UpperArm.R", "LowerArm.R", "Hand.R",
    "UpperLeg.L", "LowerLeg.L", "Foot.L",
    "UpperLeg.R", "LowerLeg.R", "Foot.R",
};

size_t Index(HumanoidBone b) { return static_cast<size_t>(b); }

// How each bone sits: parent, joint position in the parent (fractions of the height, x and
// z also scaled by the build) and its body part (shape, size, offset, same units).
struct BoneLayout {
    HumanoidBone bone;
    // A parent's row has to come before its children's, because BuildHumanoidRig creates the bones
    // in table order and looks the parent up among those already made.
    int parent;  // index into kBones, -1: the rig root
    // Heights add up along the chain: hips 0.53, upper leg -0.01, lower leg -0.24 and foot -0.24
    // put the ankle at 0.04 of the height above the rig root.
    Vector3 joint;
    PrimitiveShape shape;
    Vector3 size;
    Vector3 offset;
};

// Proportions of a slim fashion model; the head's top lands at 1.0.
const BoneLayout kBones[kHumanoidBoneCount] = {
    {HumanoidBone::Hips, -1, {0, 0.53f, 0}, PrimitiveShape::Sphere, {0.20f, 0.12f, 0.13f}, {0, 0.0f, 0}},
    {HumanoidBone::Spine, 0, {0, 0.05f, 0}, PrimitiveShape::Cylinder, {0.15f, 0.13f, 0.10f}, {0, 0.06f, 0}},
    {HumanoidBone::Chest, 1, {0, 0.13f, 0}, PrimitiveShape::Sphere, {0.22f, 0.19f, 0.13f}, {0, 0.07f, 0}},
    {HumanoidBone::Neck, 2, {0, 0.15f, 0}, PrimitiveShape::Cylinder, {0.045f, 0.06f, 0.045f}, {0, 0.02f, 0}},
    {HumanoidBone::Head, 3, {0, 0.045f, 0}, PrimitiveShape::Sphere, {0.10f, 0.125f, 0.115f}, {0, 0.06f, 0.005f}},
    {HumanoidBone::UpperArmL, 2, {-0.10f, 0.125f, 0}, PrimitiveShape::Capsule, {0.05f, 0.17f, 0.05f}, {0, -0.08f, 0}},
    {HumanoidBone::LowerArmL, 5, {0, -0.16f, 0}, PrimitiveShape::Capsule, {0.042f, 0.16f, 0.042f}, {0, -0.075f, 0}},
    {HumanoidBone::HandL, 6, {0, -0.15f, 0}, PrimitiveShape::Sphere, {0.03f, 0.07f, 0.045f}, {0, -0.035f, 0}},
    {HumanoidBone::UpperArmR, 2, {0.10f, 0.125f, 0}, PrimitiveShape::Capsule, {0.05f, 0.17f, 0.05f}, {0, -0.08f, 0}},
    {HumanoidBone::LowerArmR, 8, {0, -0.16f, 0}, PrimitiveShape::Capsule, {0.042f, 0.16f, 0.042f}, {0, -0.075f, 0}},
    {HumanoidBone::HandR, 9, {0, -0.15f, 0}, PrimitiveShape::Sphere, {0.03f, 0.07f, 0.045f}, {0, -0.035f, 0}},
    {HumanoidBone::UpperLegL, 0, {-0.055f, -0.01f, 0}, PrimitiveShape::Capsule, {0.085f, 0.26f, 0.085f}, {0, -0.12f, 0}},
    {HumanoidBone::LowerLegL, 11, {0, -0.24f, 0}, PrimitiveShape::Capsule, {0.065f, 0.25f, 0.065f}, {0, -0.12f, 0}},
    {HumanoidBone::FootL, 12, {0, -0.24f, 0}, PrimitiveShape::Box, {0.055f, 0.035f, 0.13f}, {0, -0.022f, 0.035f}},
    {HumanoidBone::UpperLegR, 0, {0.055f, -0.01f, 0}, PrimitiveShape::Capsule, {0.085f, 0.26f, 0.085f}, {0, -0.12f, 0}},
    {HumanoidBone::LowerLegR, 14, {0, -0.24f, 0}, PrimitiveShape::Capsule, {0.065f, 0.25f, 0.065f}, {0, -0.12f, 0}},
    {HumanoidBone::FootR, 15, {0, -0.24f, 0}, PrimitiveShape::Box, {0.055f, 0.035f, 0.13f}, {0, -0.022f, 0.035f}},
};

// Per-bone Euler angles in degrees (x pitch, y yaw, z roll). On a hanging limb a positive
// pitch swings it backward; on the foot it points the toes down; on the spine and head it
// leans forward. A positive roll moves a hanging limb toward +x (outward on the right).
struct Angles {
    // Starts at zero, so a motion sets just the bones it moves and the others keep their neutral
    // rotation.
    std::array<Vector3, kHumanoidBoneCount> deg{};
    // Shift of the hips from their rest position as a fraction of the rig's height; Apply
    // multiplies it by the height.
    Vector3 hips{0.0f};
    Vector3& operator[](HumanoidBone b) { return deg[Index(b)]; }
    // Adds plain angles before they become quaternions, which lets a partial motion be laid over a
    // full one with a weight.
    void Add(const Angles& o, float w) {
        for (size_t i = 0; i < kHumanoidBoneCount; ++i) deg[i] += o.deg[i] * w;
        hips += o.hips * w;
    }
};

// Eased ramp from 0 at e0 to 1 at e1, flat outside; e0 and e1 must differ, as their distance is
// the divisor. Smooth(0, 0.2, 0.05) has t = 0.25 and gives 0.0625 * 2.5 = 0.156.
float Smooth(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// Keeps the fraction of a running cycle count, so 2.25 becomes 0.25 and a looping motion repeats.
float Phase(float normalizedTime) { return normalizedTime - std::floor(normalizedTime); }

// Points the toes down and lifts the hips by up to 0.03 of the height. It adds to what is there,
// so it has to run after a motion has assigned its foot angles and hips offset.
void Heels(Angles& a, float heels) {
    a[HumanoidBone::FootL].x += 32.0f * heels;
    a[HumanoidBone::FootR].x += 32.0f * heels;
    a.hips.y += 0.03f * heels;
}

// One sine drives breath, arms and sway, so the pose at p = 1 meets the one at p = 0.
Angles Idle(float p, const RigGait& g) {
    Angles a;
    const float s = std::sin(kTau * p);
    a[HumanoidBone::Chest].x = 1.5f * s;
    a[HumanoidBone::UpperArmL].z = -6.0f - 1.0f * s;
    a[HumanoidBone::UpperArmR].z = 6.0f + 1.0f * s;
    a[HumanoidBone::LowerArmL].x = -8.0f;
    a[HumanoidBone::LowerArmR].x = -8.0f;
    a[HumanoidBone::Hips].z = 2.0f * s;
    // The legs hang from the hips, so -2 * s takes back the hips' roll of 2 * s and keeps the legs
    // steady under the sway; the constant 2 degrees sets them slightly apart.
    a[HumanoidBone::UpperLegL].z = -2.0f - 2.0f * s;
    a[HumanoidBone::UpperLegR].z = 2.0f - 2.0f * s;
    a.hips.x = 0.004f * s;
    Heels(a, g.highHeels);
    return a;
}

Angles Walk(float p, const RigGait& g) {
    Angles a;
    // Speed 1 gives 1.0, speed 0 gives 0.7, and above about 2.33 the size of the movements stops
    // growing at 1.4.
    const float amp = std::clamp(0.7f + 0.3f * g.speed, 0.5f, 1.4f);
    const float s = std::sin(kTau * p), c = std::cos(kTau * p);
    const float heels = g.highHeels;
    // At normal size the thighs swing 28 degrees each way, and 19.6 with full heels, for shorter
    // steps.
    const float stride = 28.0f * amp * (1.0f - 0.3f * heels);
    // The left leg swings forward while c > 0, the right while c < 0.
    const float swingL = std::max(0.0f, c), swingR = std::max(0.0f, -c);
    // At p = 0.25 the left thigh is furthest forward at -stride and the right furthest back; at p
    // = 0.75 they have changed places.
    a[HumanoidBone::UpperLegL].x = -stride * s;
    a[HumanoidBone::UpperLegR].x = stride * s;
    // Squaring makes the knee bend ease in and out. At p = 0 and normal size the left knee reaches
    // 55 degrees, while the right, bearing the weight, stays at 5.
    a[HumanoidBone::LowerLegL].x = 5.0f + 50.0f * amp * swingL * swingL;
    a[HumanoidBone::LowerLegR].x = 5.0f + 50.0f * amp * swingR * swingR;
    // Feet stay near level on the ground.
    a[HumanoidBone::FootL].x = -0.8f * (a[HumanoidBone::UpperLegL].x + a[HumanoidBone::LowerLegL].x);
    // Takes back 80 percent of the pitch gathered from thigh and shin, so both must be set first.
    // A thigh at -28 with a knee at 5 gives a foot at +18.4.
    a[HumanoidBone::FootR].x = -0.8f * (a[HumanoidBone::UpperLegR].x + a[HumanoidBone::LowerLegR].x);
    // A runway walk: hips sway and turn with the legs, shoulders turn against them.
    a[HumanoidBone::Hips].y = 7.0f * amp * s;
    a[HumanoidBone::Hips].z = 4.0f * (1.0f + heels) * s;
    a[HumanoidBone::Spine].x = 3.0f - 2.0f * heels;
    a[HumanoidBone::Chest].y = -9.0f * amp * s;
    // Completes the turn down the chain: hips 7, chest -9 and neck 2 add up to 0, so the head
    // keeps facing forward while the body twists.
    a[HumanoidBone::Neck].y = 2.0f * amp * s;
    // Each arm swings against the leg on its own side: at s = 1 the left leg is forward and the
    // left arm back.
    a[HumanoidBone::UpperArmL].x = 20.0f * amp * s;
    a[HumanoidBone::UpperArmR].x = -20.0f * amp * s;
    a[HumanoidBone::UpperArmL].z = -7.0f;
    a[HumanoidBone::UpperArmR].z = 7.0f;
    // The elbow bends further while its arm is in front, from 12 up to 26 degrees at normal size.
    a[HumanoidBone::LowerArmL].x = -(12.0f + 14.0f * amp * std::max(0.0f, -s));
    a[HumanoidBone::LowerArmR].x = -(12.0f + 14.0f * amp * std::max(0.0f, s));
    // Lowest when both feet are down (legs at their extremes).
    a.hips.y = -0.012f * amp * 0.5f * (1.0f - std::cos(2.0f * kTau * p));
    a.hips.x = 0.01f * (1.0f + heels) * s;
    // Comes last because the foot angles and hips.y above are plain assignments and would wipe out
    // the heel lift.
    Heels(a, heels);
    return a;
}

Angles Jump(float t, const RigGait& g) {
    Angles a;
    // A half sine: neutral at 0, full tuck at 0.5, neutral again at 1. The clamp holds the neutral
    // pose if the state runs on past its end.
    const float b = std::sin(3.14159265f * Clamp01(t));
    a[HumanoidBone::UpperLegL].x = a[HumanoidBone::UpperLegR].x = -55.0f * b;
    a[HumanoidBone::LowerLegL].x = a[HumanoidBone::LowerLegR].x = 85.0f * b;
    a[HumanoidBone::FootL].x = a[HumanoidBone::FootR].x = 20.0f * b;
    a[HumanoidBone::UpperArmL].x = a[HumanoidBone::UpperArmR].x = -120.0f * b;
    a[HumanoidBone::UpperArmL].z = -8.0f - 15.0f * b;
    a[HumanoidBone::UpperArmR].z = 8.0f + 15.0f * b;
    a[HumanoidBone::LowerArmL].x = a[HumanoidBone::LowerArmR].x = -25.0f * b;
    a[HumanoidBone::Spine].x = 10.0f * b;
    // A small lift that goes with the tuck; the object's own position is not touched here.
    a.hips.y = 0.04f * b;
    Heels(a, g.highHeels);
    return a;
}

// --- the named poses: struck over the first fifth of the state, then held with a breath.

// Left hand on the left hip (the arm bent out to the side).
void LeftHandOnHip(Angles& a, float w) {
    // Uses += so it can be laid over angles already set, as Twirl does. The upper arm goes out by
    // 45 degrees and the forearm folds back by 100, ending 55 degrees inward toward the body.
    a[HumanoidBone::UpperArmL].z += -45.0f * w;
    a[HumanoidBone::UpperArmL].x += 5.0f * w;
    a[HumanoidBone::LowerArmL].z += 100.0f * w;
}
// Mirror of LeftHandOnHip: the rolls change sign, while the pitch, which is the same for both
// sides, does not.
void RightHandOnHip(Angles& a, float w) {
    a[HumanoidBone::UpperArmR].z += 45.0f * w;
    a[HumanoidBone::UpperArmR].x += 5.0f * w;
    a[HumanoidBone::LowerArmR].z += -100.0f * w;
}

// Time is not wrapped here, so after the opening ramp the pose is held for as long as the state
// lasts, with the breath running on.
Angles PoseMotion(float t, const RigGait& g) {
    Angles a;
    const float w = Smooth(0.0f, 0.2f, t);
    // The breath fades in between 0.2 and 0.35, after the pose has been struck, and runs at 0.6
    // cycles per state length.
    const float breath = std::sin(kTau * 0.6f * t) * Smooth(0.2f, 0.35f, t);
    a[HumanoidBone::Chest].x = -1.5f * breath;
    switch (g.pose) {
        case PoseStyle::HandOnHip:
            // Left hand on the hip, right arm raised, weight on the left leg.
            a[HumanoidBone::Hips].z = 7.0f * w;
            a[HumanoidBone::Hips].y = -15.0f * w;
            a[HumanoidBone::Chest].y = 10.0f * w;
            LeftHandOnHip(a, w);
            // Arm roll is measured from hanging: 90 is level and 180 straight up, so 150 leaves
            // the arm 30 degrees short of vertical.
            a[HumanoidBone::UpperArmR].z = 150.0f * w;
            a[HumanoidBone::LowerArmR].z = 20.0f * w;
            a[HumanoidBone::Head].z = -8.0f * w;
            a[HumanoidBone::Head].x = -5.0f * w;
            a[HumanoidBone::UpperLegR].x = -12.0f * w;
            a[HumanoidBone::UpperLegR].z = 6.0f * w;
            a[HumanoidBone::LowerLegR].x = 10.0f * w;
            a[HumanoidBone::UpperLegL].z = -3.0f * w;
            break;
        case PoseStyle::OverShoulder:
            // The body half turned away above planted feet, a look back over the shoulder, one
            // hand on the hip.
            a[HumanoidBone::Hips].y = 35.0f * w;
            // Turns the legs back by 30 of the hips' 35 degrees, so the feet stay almost where
            // they were while the body above twists away.
            a[HumanoidBone::UpperLegL].y = a[HumanoidBone::UpperLegR].y = -30.0f * w;
            a[HumanoidBone::Spine].y = 15.0f * w;
            a[HumanoidBone::Chest].y = 20.0f * w;
            a[HumanoidBone::Neck].y = -30.0f * w;
            // Hips, spine and chest add up to a 70 degree turn; neck and head take back 65, which
            // leaves the face 5 degrees from the front.
            a[HumanoidBone::Head].y = -35.0f * w;
            a[HumanoidBone::Head].z = 6.0f * w;
            RightHandOnHip(a, w);
            a[HumanoidBone::UpperArmL].z = -12.0f * w;
            a[HumanoidBone::UpperArmL].x = 15.0f * w;
            a[HumanoidBone::UpperLegL].x = -10.0f * w;
            a[HumanoidBone::LowerLegL].x = 20.0f * w;
            a[HumanoidBone::FootL].x = 14.0f * w;
            break;
        case PoseStyle::ArmsUp:
            // Both arms up in a V, chin up, up on one toe.
            a[HumanoidBone::UpperArmL].z = -155.0f * w;
            a[HumanoidBone::UpperArmR].z = 155.0f * w;
            // Added to the upper arm's 155, this brings the forearm to 165 degrees, 15 short of
            // vertical.
            a[HumanoidBone::LowerArmL].z = -10.0f * w;
            a[HumanoidBone::LowerArmR].z = 10.0f * w;
            a[HumanoidBone::Spine].x = -5.0f * w;
            a[HumanoidBone::Head].x = -14.0f * w;
            a[HumanoidBone::UpperLegR].x = -18.0f * w;
            a[HumanoidBone::LowerLegR].x = 30.0f * w;
            a[HumanoidBone::FootR].x = 25.0f * w;
            a.hips.y = 0.01f * w;
            break;
        case PoseStyle::HandsOnHips:
            // The power stance: both hands on the hips, feet apart, chest out.
            LeftHandOnHip(a, w);
            RightHandOnHip(a, w);
            a[HumanoidBone::UpperLegL].z = -9.0f * w;
            a[HumanoidBone::UpperLegR].z = 9.0f * w;
            a[HumanoidBone::Spine].x = -5.0f * w;
            a[HumanoidBone::Head].x = -8.0f * w;
            // A slow tilt that keeps the held pose alive, scaled by w so that it grows in with the
            // stance.
            a[HumanoidBone::Head].z = 4.0f * w * std::sin(kTau * 0.4f * t);
            break;
        case PoseStyle::HandBehindHead:
            // Right hand behind the head, left on the hip, hips swayed out.
            a[HumanoidBone::UpperArmR].z = 135.0f * w;
            a[HumanoidBone::UpperArmR].y = -20.0f * w;
            // Together with the raised upper arm's 135 this makes 250 degrees, 70 past straight
            // up, which folds the forearm back over toward the head.
            a[HumanoidBone::LowerArmR].z = 115.0f * w;
            LeftHandOnHip(a, w);
            a[HumanoidBone::Hips].z = -9.0f * w;
            // Leans the chest against the hips' roll, so 3 of the 9 degrees remain in the upper
            // body.
            a[HumanoidBone::Chest].z = 6.0f * w;
            a[HumanoidBone::Head].z = 10.0f * w;
            a[HumanoidBone::Head].x = -6.0f * w;
            a[HumanoidBone::UpperLegL].x = -10.0f * w;
            a[HumanoidBone::LowerLegL].x = 16.0f * w;
            break;
        case PoseStyle::BlowKiss: {
            // A hand to the lips, then sent out to the crowd.
            const float send = Smooth(0.45f, 0.6f, t);
            // As send goes from 0 to 1 the upper arm lifts from -60 to -75 degrees and the elbow
            // opens from -115 to -30, carrying the hand from the face outward.
            a[HumanoidBone::UpperArmR].x = (-60.0f - 15.0f * send) * w;
            a[HumanoidBone::UpperArmR].z = (25.0f - 10.0f * send) * w;
            a[HumanoidBone::LowerArmR].x = (-115.0f + 85.0f * send) * w;
            LeftHandOnHip(a, w);
            a[HumanoidBone::Spine].x = 6.0f * w;
            a[HumanoidBone::Head].z = -8.0f * w;
            a[HumanoidBone::UpperLegR].x = -10.0f * w;
            a[HumanoidBone::LowerLegR].x = 20.0f * w;
            a[HumanoidBone::FootR].x = 20.0f * w;
            break;
        }
        case PoseStyle::Point:
            // A finger pointed straight at the camera, a knowing tilt of the head.
            a[HumanoidBone::UpperArmR].x = -85.0f * w;
            a[HumanoidBone::UpperArmR].z = 12.0f * w;
            a[HumanoidBone::LowerArmR].x = -8.0f * w;
            LeftHandOnHip(a, w);
            a[HumanoidBone::Hips].z = 6.0f * w;
            a[HumanoidBone::Hips].y = 12.0f * w;
            // Takes back 8 of the hips' 12 degrees of yaw, so the shoulders stay closer to the
            // front than the hips.
            a[HumanoidBone::Chest].y = -8.0f * w;
            a[HumanoidBone::Head].z = -10.0f * w;
            a[HumanoidBone::UpperLegL].x = -12.0f * w;
            a[HumanoidBone::LowerLegL].x = 14.0f * w;
            break;
        case PoseStyle::Twirl: {
            // A full turn on the spot, arms out, ending with a hand on the hip.
            const float spin = Smooth(0.0f, 0.45f, t);
            // Raises the arms and brings them back down within the turn, reaching 0 just as it
            // ends.
            const float out = std::sin(3.14159265f * Clamp01(t / 0.45f));
            a[HumanoidBone::Hips].y = 360.0f * spin;
            a[HumanoidBone::UpperArmL].z = -80.0f * out;
            a[HumanoidBone::UpperArmR].z = 80.0f * out;
            // Starts at 0.4, shortly before the turn is over, so the final pose grows out of the
            // spin without a stop.
            const float end = Smooth(0.4f, 0.55f, t);
            LeftHandOnHip(a, end);
            // Added rather than assigned, because the arm still carries the last of its sweep from
            // out.
            a[HumanoidBone::UpperArmR].z += 120.0f * end;
            a[HumanoidBone::LowerArmR].z = 25.0f * end;
            a[HumanoidBone::Head].x = -8.0f * end;
            a[HumanoidBone::UpperLegR].x = -14.0f * end;
            a[HumanoidBone::LowerLegR].x = 12.0f * end;
            a.hips.y = 0.01f * out;
            break;
        }
    }
    // Runs after the switch, since several poses assign foot angles and hips.y outright.
    Heels(a, g.highHeels);
    return a;
}

// The pose never came: shoulders drop, hands to the face, a look at the floor.
Angles Dismay(float t, const RigGait& g) {
    Angles a;
    // Takes longer than the poses to settle, 0.3 of the state instead of 0.2.
    const float w = Smooth(0.0f, 0.3f, t);
    a[HumanoidBone::Spine].x = 18.0f * w;
    a[HumanoidBone::Chest].x = 8.0f * w;
    a[HumanoidBone::Neck].x = 15.0f * w;
    a[HumanoidBone::Head].x = 18.0f * w;
    // Time is not clamped, so the slow shake goes on while the slump is held.
    a[HumanoidBone::Head].y = 8.0f * w * std::sin(kTau * 1.5f * t);
    a[HumanoidBone::UpperArmL].x = a[HumanoidBone::UpperArmR].x = -55.0f * w;
    a[HumanoidBone::UpperArmL].z = -18.0f * w;
    a[HumanoidBone::UpperArmR].z = 18.0f * w;
    a[HumanoidBone::LowerArmL].x = a[HumanoidBone::LowerArmR].x = -120.0f * w;
    a[HumanoidBone::UpperLegL].x = a[HumanoidBone::UpperLegR].x = -12.0f * w;
    // The bent knees go with the lowered hips below; changing one without the other moves the feet
    // off the ground.
    a[HumanoidBone::LowerLegL].x = a[HumanoidBone::LowerLegR].x = 20.0f * w;
    a.hips.y = -0.02f * w;
    Heels(a, g.highHeels);
    return a;
}

Angles Fall(float n, const RigGait& g) {
    Angles a;
    const float w = Smooth(0.0f, 0.3f, n);
    // Arms and legs flail at different rates and time is not clamped, so a long fall keeps moving.
    const float arms = std::sin(kTau * 3.0f * n), legs = std::sin(kTau * 2.5f * n);
    a[HumanoidBone::Spine].x = -20.0f * w;
    a[HumanoidBone::Chest].x = -10.0f * w;
    a[HumanoidBone::UpperArmL].z = -(70.0f + 25.0f * arms) * w;
    // One radian out of step with the left arm, so the two do not move as mirror images. Each
    // ranges between 45 and 95 degrees once w is 1.
    a[HumanoidBone::UpperArmR].z = (70.0f + 25.0f * std::sin(kTau * 3.0f * n + 1.0f)) * w;
    a[HumanoidBone::UpperArmL].x = a[HumanoidBone::UpperArmR].x = -30.0f * w;
    // The legs move in opposition: the left thigh ranges from -55 to -5 degrees and the right from
    // -35 to 15.
    a[HumanoidBone::UpperLegL].x = (-30.0f + 25.0f * legs) * w;
    a[HumanoidBone::UpperLegR].x = (-10.0f - 25.0f * legs) * w;
    a[HumanoidBone::LowerLegL].x = a[HumanoidBone::LowerLegR].x = 40.0f * w;
    Heels(a, g.highHeels);
    return a;
}

// Leaves out the heels on purpose for its callers: EvaluateMotion also lays this over motions that
// already include them, and they would then count twice.
Angles Stumble(float t) {
    Angles a;
    const float b = std::sin(3.14159265f * Clamp01(t));
    a[HumanoidBone::Spine].x = 25.0f * b;
    a[HumanoidBone::Chest].x = 10.0f * b;
    // Takes back part of the 35 degree lean of spine and chest, so the head does not drop as far
    // as the torso.
    a[HumanoidBone::Neck].x = -15.0f * b;
    a[HumanoidBone::UpperArmL].x = a[HumanoidBone::UpperArmR].x = -70.0f * b;
    a[HumanoidBone::UpperArmL].z = -25.0f * b;
    a[HumanoidBone::UpperArmR].z = 25.0f * b;
    a[HumanoidBone::UpperLegR].x = -40.0f * b;
    a[HumanoidBone::LowerLegR].x = 30.0f * b;
    a[HumanoidBone::UpperLegL].x = 15.0f * b;
    a.hips.y = -0.03f * b;
    return a;
}

// A reach up and forward for the item, pulled back in.
Angles CatchReach(float t) {
    // No hips offset or heels here, because AddOverlay takes over bone rotations alone.
    Angles a;
    const float b = std::sin(3.14159265f * Clamp01(t));
    a[HumanoidBone::UpperArmL].x = a[HumanoidBone::UpperArmR].x = -110.0f * b;
    a[HumanoidBone::UpperArmL].z = -10.0f * b;
    a[HumanoidBone::UpperArmR].z = 10.0f * b;
    a[HumanoidBone::LowerArmL].x = a[HumanoidBone::LowerArmR].x = -35.0f * b;
    a[HumanoidBone::Head].x = -10.0f * b;
    return a;
}

// A shrug and a shake of the head.
Angles HeadShake(float t) {
    Angles a;
    const float b = std::sin(3.14159265f * Clamp01(t));
    // Two and a half swings under a half-sine envelope, so the head starts and ends at rest and
    // the overlay can begin or stop without a jump.
    a[HumanoidBone::Head].y = 22.0f * std::sin(kTau * 2.5f * t) * b;
    a[HumanoidBone::Neck].y = 8.0f * std::sin(kTau * 2.5f * t) * b;
    a[HumanoidBone::UpperArmL].z = -18.0f * b;
    a[HumanoidBone::UpperArmR].z = 18.0f * b;
    a[HumanoidBone::LowerArmL].x = a[HumanoidBone::LowerArmR].x = -45.0f * b;
    a[HumanoidBone::Chest].x = -4.0f * b;
    return a;
}

// Matches anywhere in the text, also inside a longer word; an empty word matches any text.
bool ContainsNoCase(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) return false;
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        bool same = true;
        // The casts to unsigned char matter: std::tolower is undefined for negative values, which
        // a plain char can hold for non-ASCII bytes.
        for (size_t k = 0; k < word.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(text[i + k])) ==
                   std::tolower(static_cast<unsigned char>(word[k]));
        if (same) return true;
    }
    return false;
}

}  // namespace

const char* BoneName(HumanoidBone bone) {
    const size_t i = Index(bone);
    return i < kHumanoidBoneCount ? kBoneNames[i] : "Unknown";
}

// The prefix gives a body part a different name from its bone, such as "Skin.Head" beside "Head".
std::string SkinPartName(HumanoidBone bone) { return std::string("Skin.") + BoneName(bone); }

const char* ToString(RigMotion motion) {
    switch (motion) {
        case RigMotion::Idle: return "Idle";
        case RigMotion::Walk: return "Walk";
        case RigMotion::Jump: return "Jump";
        case RigMotion::Pose: return "Pose";
        case RigMotion::Fall: return "Fall";
        case RigMotion::Stumble: return "Stumble";
        case RigMotion::Dismay: return "Dismay";
    }
    return "Unknown";
}

namespace {
// Must follow the order of PoseStyle, since the functions below convert between value and index by
// cast.
constexpr const char* kPoseStyleNames[kPoseStyleCount] = {"HandOnHip",      "OverShoulder", "ArmsUp", "HandsOnHips",
                                                          "HandBehindHead", "BlowKiss",     "Point",  "Twirl"};
}

const char* ToString(PoseStyle style) {
    const int i = static_cast<int>(style);
    return i >= 0 && i < kPoseStyleCount ? kPoseStyleNames[i] : "Unknown";
}

// The match is exact and case-sensitive; on failure out keeps its old value.
bool PoseStyleNamed(std::string_view name, PoseStyle& out) {
    for (int i = 0; i < kPoseStyleCount; ++i)
        if (name == kPoseStyleNames[i]) {
            out = static_cast<PoseStyle>(i);
            return true;
        }
    return false;
}

RigOverlay OverlayForClip(std::string_view clip) {
    // Tested first, so a clip name holding both words counts as a head shake.
    if (ContainsNoCase(clip, "headshake")) return RigOverlay::HeadShake;
    if (ContainsNoCase(clip, "catch")) return RigOverlay::Catch;
    return RigOverlay::None;
}

namespace {

// The motion a name shows, when it names one.
bool KnownMotion(std::string_view name, RigMotion& out) {
    // Order matters: "Stumble" before the walking words.
    struct Word {
        const char* text;
        RigMotion motion;
    };
    // The first word found wins, so "FallIdle" is a fall. Words also match inside others: "Trunk"
    // contains "run" and would walk, which is worth checking before adding a short word.
    static const Word kWords[] = {
        {"stumble", RigMotion::Stumble}, {"dismay", RigMotion::Dismay}, {"fall", RigMotion::Fall}, {"jump", RigMotion::Jump},
        {"pose", RigMotion::Pose},       {"move", RigMotion::Walk}, {"walk", RigMotion::Walk},
        {"run", RigMotion::Walk},        {"idle", RigMotion::Idle},
    };
    for (const Word& w : kWords) {
        if (ContainsNoCase(name, w.text)) {
            out = w.motion;
            return true;
        }
    }
    // Leaves out untouched, so callers can preset a default, and tells Target to try the state's
    // name when the clip's says nothing.
    return false;
}

}  // namespace

// Never fails: a name without a known word shows Idle.
RigMotion MotionForState(std::string_view name) {
    RigMotion m = RigMotion::Idle;
    KnownMotion(name, m);
    return m;
}

void AddOverlay(RigPose& pose, RigOverlay overlay, float normalizedTime, float weight) {
    if (overlay == RigOverlay::None || weight <= 0.0f) return;
    const float t = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
    // Neither overlay wraps its time, so a state held past its end stays at the neutral end of the
    // gesture.
    const Angles a = overlay == RigOverlay::Catch ? CatchReach(t) : HeadShake(t);
    for (size_t i = 0; i < kHumanoidBoneCount; ++i) {
        // The weight scales the angles before conversion, so 0.5 turns a 110 degree reach into 55.
        const Vector3 d = a.deg[i] * Clamp01(weight);
        if (d == Vector3(0.0f)) continue;
        // Multiplied on the right, the overlay turns the bone from its already posed orientation
        // instead of replacing it.
        pose.rotations[i] = pose.rotations[i] * EulerDegrees(d.x, d.y, d.z);
    }
}

// Rotations are interpolated on the sphere and the hips offset in a straight line; t outside 0 to
// 1 gives one of the two ends.
RigPose BlendPoses(const RigPose& a, const RigPose& b, float t) {
    t = Clamp01(t);
    RigPose out;
    for (size_t i = 0; i < kHumanoidBoneCount; ++i) out.rotations[i] = Slerp(a.rotations[i], b.rotations[i], t);
    out.hipsOffset = a.hipsOffset + (b.hipsOffset - a.hipsOffset) * t;
    return out;
}

RigPose EvaluateMotion(RigMotion motion, float normalizedTime, const RigGait& gait) {
    // A non-finite or negative time falls back to the start of the motion, which keeps NaN out of
    // the bone rotations.
    const float n = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
    Angles a;
    switch (motion) {
        // Idle and Walk repeat and get the phase; the motions below get the running time, so they
        // play once and then hold or settle.
        case RigMotion::Idle: a = Idle(Phase(n), gait); break;
        case RigMotion::Walk: a = Walk(Phase(n), gait); break;
        case RigMotion::Jump: a = Jump(n, gait); break;
        case RigMotion::Pose: a = PoseMotion(n, gait); break;
        case RigMotion::Fall: a = Fall(n, gait); break;
        case RigMotion::Stumble: a = Stumble(n); Heels(a, gait.highHeels); break;
        case RigMotion::Dismay: a = Dismay(n, gait); break;
    }
    // Stumble(0.5) is the peak of that motion, used here as a fixed lean over the current one: a
    // weight of 0.4 adds 10 of its 25 degrees to the spine. It is skipped when the stumble itself
    // is showing.
    if (gait.stumble > 0.0f && motion != RigMotion::Stumble) a.Add(Stumble(0.5f), Clamp01(gait.stumble));
    RigPose pose;
    for (size_t i = 0; i < kHumanoidBoneCount; ++i) {
        const Vector3& d = a.deg[i];
        pose.rotations[i] = EulerDegrees(d.x, d.y, d.z);
    }
    pose.hipsOffset = a.hips;
    return pose;
}

Object& BuildHumanoidRig(Scene& scene, Object& parent, const RigStyle& style) {
    // Zero, negative or NaN values fall back to a height of 1.75 and a build of 1.
    const float h = style.height > 0.0f ? style.height : 1.75f;
    const float w = style.build > 0.0f ? style.build : 1.0f;
    Object& root = scene.CreateObject(kRigRootName, &parent);
    root.SetLayer(style.layer);
    std::array<Object*, kHumanoidBoneCount> made{};
    for (size_t i = 0; i < kHumanoidBoneCount; ++i) {
        const BoneLayout& bl = kBones[i];
        // made is filled in table order, so the parent's entry is already set when a child asks
        // for it.
        Object* up = bl.parent < 0 ? &root : made[static_cast<size_t>(bl.parent)];
        Object& bone = scene.CreateObject(BoneName(bl.bone), up);
        bone.SetLayer(style.layer);
        // Build widens x and z but not the height: a shoulder at 0.10 with build 1.2 and height
        // 1.75 sits 0.21 to the side.
        bone.SetLocalPosition(Vector3(bl.joint.x * w, bl.joint.y, bl.joint.z * w) * h);
        made[i] = &bone;

        // The mesh sits on a child of the bone, so it follows the bone's rotation while its own
        // transform stays free of the pose.
        Object& skin = scene.CreateObject(SkinPartName(bl.bone), &bone);
        skin.SetLayer(style.layer);
        auto* mr = skin.AddComponent<MeshRenderer>();
        mr->shape = bl.shape;
        mr->size = Vector3(bl.size.x * w, bl.size.y, bl.size.z * w) * h;
        mr->offset = bl.offset * h;
        mr->material.name = "Skin";
        mr->material.color = style.skinColor;
        mr->material.shininess = 0.3f;
        mr->castShadows = style.castShadows;
    }
    auto* rig = root.AddComponent<ProceduralRig>();
    // Has to be the height used for the joints above, since Apply scales the hips offset with it.
    rig->height = h;
    return root;
}

// --- ProceduralRig ---

Object* ProceduralRig::bone(HumanoidBone b) {
    // Binds on demand, so a bone can be asked for before the first LateUpdate. The result is null
    // for a missing bone.
    if (!bound_) Bind();
    const size_t i = Index(b);
    return i < kHumanoidBoneCount ? bones_[i].get() : nullptr;
}

// Fills the empty slots and leaves bones already found as they are, together with their rest
// positions.
bool ProceduralRig::Bind() {
    bool all = true;
    for (size_t i = 0; i < kHumanoidBoneCount; ++i) {
        if (!bones_[i]) {
            Object* found = object().FindDescendant(kBoneNames[i]);
            bones_[i] = found;
            // The rest position is read at bind time, before Apply first shifts the hips; reading
            // it later would build an old offset into it.
            if (found) rest_[i] = found->localPosition();
        }
        all = all && bones_[i];
    }
    // Set even when bones are missing, so an incomplete skeleton is not searched again on each
    // frame; Apply skips the gaps.
    bound_ = true;
    if (!all && !warnedMissing_) {
        warnedMissing_ = true;
        std::string missing;
        for (size_t i = 0; i < kHumanoidBoneCount; ++i)
            if (!bones_[i]) missing += (missing.empty() ? "" : ", ") + std::string(kBoneNames[i]);
        Log::Warning(Cat("ProceduralRig on ", object().name(), ": missing bones ", missing));
    }
    return all;
}

void ProceduralRig::RemapRefs(const CloneMap& map) {
    // Points the references at the cloned bones, so a copied rig does not drive the skeleton it
    // was copied from.
    for (auto& b : bones_) map.Remap(b);
}

RigPose ProceduralRig::Target(const Animator* animator, RigMotion& shown, std::string& current, std::string& next) {
    RigGait gait;
    gait.highHeels = heels_;
    gait.stumble = stumble_;
    // Cleared first because LateUpdate compares these names between frames; without a usable
    // animator both stay empty.
    current.clear();
    next.clear();
    if (!animator || !animator->hasController() || layer < 0 || layer >= animator->layerCount()) {
        shown = RigMotion::Idle;
        // With no controller or an invalid layer the rig idles on its own clock, one cycle every 3
        // seconds.
        return EvaluateMotion(RigMotion::Idle, static_cast<float>(ownClock_ / 3.0), gait);
    }
    const AnimatorController& controller = *animator->controller();
    const auto& states = controller.layers()[static_cast<size_t>(layer)].states;
    // The clip names the motion when it names one; else the state does.
    auto motionOf = [&](const AnimatorStateInfo& info) {
        const int idx = controller.FindState(layer, info.name);
        RigMotion m = RigMotion::Idle;
        if (idx >= 0 && KnownMotion(states[static_cast<size_t>(idx)].clip, m)) return m;
        return MotionForState(info.name);
    };
    if (animator->HasParameter(kPoseStyleParameter)) {
        const int style = animator->GetInteger(kPoseStyleParameter);
        // The parameter can hold any integer, so values outside the table become HandOnHip before
        // the cast.
        gait.pose = style >= 0 && style < kPoseStyleCount ? static_cast<PoseStyle>(style) : PoseStyle::HandOnHip;
    }
    auto evaluate = [&](const AnimatorStateInfo& info, RigMotion m) {
        RigGait g = gait;
        // Combines the state's speed, its multiplier and the animator's speed, so a walk played
        // faster also takes larger steps: 1.5 in total gives Walk a size of 1.15.
        g.speed = info.speed * info.speedMultiplier * animator->speed();
        return EvaluateMotion(m, info.normalizedTime, g);
    };
    const AnimatorStateInfo cur = animator->GetCurrentAnimatorStateInfo(layer);
    current = cur.name;
    shown = motionOf(cur);
    RigPose pose = evaluate(cur, shown);
    if (animator->IsInTransition(layer)) {
        const AnimatorStateInfo nextInfo = animator->GetNextAnimatorStateInfo(layer);
        if (!nextInfo.name.empty()) {
            next = nextInfo.name;
            const RigMotion nm = motionOf(nextInfo);
            const float progress = animator->GetTransitionProgress(layer);
            // Both states are evaluated at their own time and then mixed, so the outgoing motion
            // keeps moving during the transition.
            pose = BlendPoses(pose, evaluate(nextInfo, nm), progress);
            // A single motion is reported, and it changes over halfway through the transition.
            if (progress >= 0.5f) shown = nm;
        }
    }
    // Reactions of the other layers on top.
    const auto& layers = controller.layers();
    for (int l = 0; l < animator->layerCount(); ++l) {
        if (l == layer) continue;
        const float weight = animator->GetLayerWeight(l);
        if (weight <= 0.0f) continue;
        auto overlayOf = [&](const AnimatorStateInfo& info) {
            const int idx = controller.FindState(l, info.name);
            return idx >= 0 ? OverlayForClip(layers[static_cast<size_t>(l)].states[static_cast<size_t>(idx)].clip)
                            : RigOverlay::None;
        };
        const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(l);
        float fade = 1.0f;
        if (animator->IsInTransition(l)) {
            const AnimatorStateInfo nextInfo = animator->GetNextAnimatorStateInfo(l);
            const float progress = animator->GetTransitionProgress(l);
            // The layer's weight is split between the two states: with weight 0.8 and progress
            // 0.25 the next gets 0.2 and the current 0.6.
            AddOverlay(pose, overlayOf(nextInfo), nextInfo.normalizedTime, weight * progress);
            fade = 1.0f - progress;
        }
        AddOverlay(pose, overlayOf(info), info.normalizedTime, weight * fade);
    }
    return pose;
}

void ProceduralRig::LateUpdate() {
    if (!bound_) Bind();
    const float dt = std::max(0.0f, time().deltaTime);
    // Advances with an animator present too, so the fallback idle does not depend on when the
    // animator went away.
    ownClock_ += dt;
    const Animator* animator = object().GetComponentInParent<Animator>();

    // The gait bools fade rather than snap (except on the first frame).
    const float step = blendSeconds > 0.0f ? dt / blendSeconds : 1.0f;
    auto follow = [&](float& v, const char* name) {
        // GetBool is reached only once the parameter is known to exist; a missing animator,
        // controller or parameter counts as off.
        const bool on = animator && animator->hasController() && animator->HasParameter(name) && animator->GetBool(name);
        const float target = on ? 1.0f : 0.0f;
        // With blendSeconds 0.2 and a frame of 0.05 s the step is 0.25, so a change takes four
        // frames. min and max stop the value exactly at its target.
        if (first_) v = target;
        else v = v < target ? std::min(target, v + step) : std::max(target, v - step);
    };
    // Both weights are updated before Target, which copies them into the gait.
    follow(heels_, "HighHeels");
    follow(stumble_, "Stumble");

    RigMotion shown = RigMotion::Idle;
    std::string current, next;
    const RigPose target = Target(animator, shown, current, next);

    // A state that became current without a transition into it (Play, a zero-length
    // transition) fades from the pose shown last.
    if (!first_ && current != lastState_ && current != lastNext_) {
        // A state that was last frame's next has already been blended in by its transition, hence
        // the check against lastNext_. Starting from pose_ also covers a change in the middle of a
        // fade, as that is what was on screen.
        fadeFrom_ = pose_;
        fade_ = 0.0f;
    }
    // Stored after the comparison above, which needs last frame's names.
    lastState_ = current;
    lastNext_ = next;

    if (fade_ < 1.0f) {
        fade_ = std::min(1.0f, fade_ + step);
        // The target is evaluated anew each frame, so the new motion already plays while the old
        // pose fades out. With blendSeconds at 0 the step is 1 and the target shows at once.
        pose_ = BlendPoses(fadeFrom_, target, Smooth(0.0f, 1.0f, fade_));
    } else {
        pose_ = target;
    }
    motion_ = shown;
    // Cleared after its two uses above: letting the weights snap and skipping the fade while there
    // is no earlier pose.
    first_ = false;
    Apply();
}

void ProceduralRig::Apply() {
    for (size_t i = 0; i < kHumanoidBoneCount; ++i) {
        Object* b = bones_[i].get();
        if (!b) continue;
        // Overwrites the local rotation each frame, so a turn given to a bone elsewhere lasts
        // until the next Apply.
        b->SetLocalRotation(pose_.rotations[i]);
        // The hips alone change position, and from the stored rest position, so offsets do not
        // pile up over frames. A heel lift of 0.03 at height 1.75 raises them by 0.0525.
        if (i == Index(HumanoidBone::Hips)) b->SetLocalPosition(rest_[i] + pose_.hipsOffset * height);
    }
}

}  // namespace eng
