#pragma once
// A jointed figure built from primitives, and the component that poses it procedurally
// from an Animator, so the model moves (and clothing bound to its bones follows) in every
// build, with or without a window.
//
// BuildHumanoidRig makes this tree under the parent (the model object), facing +z with
// the feet on the parent's origin:
//
//   Rig                                 ProceduralRig lives here
//   └─ Hips
//      ├─ Spine ─ Chest ─ Neck ─ Head
//      │            ├─ UpperArm.L ─ LowerArm.L ─ Hand.L
//      │            └─ UpperArm.R ─ LowerArm.R ─ Hand.R
//      ├─ UpperLeg.L ─ LowerLeg.L ─ Foot.L
//      └─ UpperLeg.R ─ LowerLeg.R ─ Foot.R
//
// ".L" is the figure's own left (-x). Every bone has one child body part "Skin.<bone>"
// ("Skin.Head", "Skin.UpperArm.L", ...) with a MeshRenderer in the skin colour: clothing
// parented to a bone follows it, and a piece that covers a body part hides it by
// deactivating that child without touching the bone. Bones carry no scale, so pieces
// parented to them keep their own size.
//
// ProceduralRig poses the bones every LateUpdate from the Animator on its object or the
// nearest parent: the current state of one layer (its clip name, else its state name, picks
// the motion: "Move"/"Walk"/"Run", "Jump", "Pose", "Idle", "Fall", "Stumble", "Dismay";
// anything else idles), the state's normalised time and speed, the bools "HighHeels" and
// "Stumble" and the integer "PoseStyle" (which named pose "Pose" strikes) when the controller
// has them. The other layers add their reactions on top while their current state's clip names
// one ("Catch": a reach for the item, "HeadShake": a shrug and a shake of the head), weighted by
// the layer's weight. A transition blends the two states by its progress; a state that changes
// without one, and the two bools, fade in over blendSeconds. Everything is arithmetic on the
// animator's time and the frame time: the same frames give the same pose.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {

class Animator;
class Object;
class Scene;

enum class HumanoidBone {
    Hips, Spine, Chest, Neck, Head,
    UpperArmL, LowerArmL, HandL,
    UpperArmR, LowerArmR, HandR,
    UpperLegL, LowerLegL, FootL,
    UpperLegR, LowerLegR, FootR,
};
inline constexpr size_t kHumanoidBoneCount = 17;

// "Hips", "UpperArm.L", ...
const char* BoneName(HumanoidBone bone);
// "Skin.Hips", "Skin.UpperArm.L", ...
std::string SkinPartName(HumanoidBone bone);
// Name of the root object BuildHumanoidRig makes.
inline constexpr const char* kRigRootName = "Rig";

struct RigStyle {
    float height = 1.75f;                        // feet to the top of the head, world units
    float build = 1.0f;                          // width and depth of the body parts
    Vector4 skinColor{0.87f, 0.68f, 0.56f, 1.0f};
    int layer = 0;                               // object layer of every created object
    bool castShadows = true;
};

enum class RigMotion { Idle, Walk, Jump, Pose, Fall, Stumble, Dismay };
const char* ToString(RigMotion motion);

// The named poses "Pose" can strike, chosen by the animator's integer "PoseStyle".
enum class PoseStyle { HandOnHip, OverShoulder, ArmsUp, HandsOnHips, HandBehindHead, BlowKiss, Point, Twirl };
inline constexpr int kPoseStyleCount = 8;
inline constexpr const char* kPoseStyleParameter = "PoseStyle";
// "HandOnHip", "OverShoulder", ...
const char* ToString(PoseStyle style);
// The style of a name; false for a name that is none of them.
bool PoseStyleNamed(std::string_view name, PoseStyle& out);

// Reactions another layer adds on top of the body's motion.
enum class RigOverlay { None, Catch, HeadShake };
RigOverlay OverlayForClip(std::string_view clip);
// The motion a state (or clip) name shows; Idle for names it does not know.
RigMotion MotionForState(std::string_view stateName);

// Local rotations of every bone (on top of the rest pose) and the hips' offset.
struct RigPose {
    std::array<Quaternion, kHumanoidBoneCount> rotations;
    Vector3 hipsOffset{0.0f};  // in the rig's space, as a fraction of the figure's height

    RigPose() { rotations.fill(kIdentityRotation); }
    const Quaternion& operator[](HumanoidBone b) const { return rotations[static_cast<size_t>(b)]; }
    Quaternion& operator[](HumanoidBone b) { return rotations[static_cast<size_t>(b)]; }
};

struct RigGait {
    float speed = 1.0f;       // playback speed of the state: longer strides when faster
    float highHeels = 0.0f;   // 0..1: toes pointed, heels lifted, shorter steps, more sway
    float stumble = 0.0f;     // 0..1: a stumbling lurch over the motion
    PoseStyle pose = PoseStyle::HandOnHip;  // what Pose strikes
};

// a to b by t in [0, 1].
RigPose BlendPoses(const RigPose& a, const RigPose& b, float t);
// The pose of a motion at a normalised time (the fractional part is the cycle's phase for
// the looping motions; Jump, Pose, Fall, Stumble and Dismay play once over [0, 1] and hold).
RigPose EvaluateMotion(RigMotion motion, float normalizedTime, const RigGait& gait);
// A reaction at a normalised time, as turns added on top of a pose, scaled by weight.
void AddOverlay(RigPose& pose, RigOverlay overlay, float normalizedTime, float weight);

// Builds the rig under parent (a template parent gives template objects) and returns its
// root, which carries the ProceduralRig.
Object& BuildHumanoidRig(Scene& scene, Object& parent, const RigStyle& style = RigStyle());

class ProceduralRig : public Component {
public:
    CW_CLONEABLE(ProceduralRig)

    int layer = 0;               // the animator layer that drives the body
    float blendSeconds = 0.2f;   // fade for state changes without a transition
    float height = 1.75f;        // the figure's height (scales the hips' movement)

    // The bone under this object, or none.
    Object* bone(HumanoidBone b);
    RigMotion motion() const { return motion_; }
    const RigPose& pose() const { return pose_; }

    void LateUpdate() override;
    void RemapRefs(const CloneMap& map) override;

private:
    bool Bind();
    RigPose Target(const Animator* animator, RigMotion& shown, std::string& current, std::string& next);
    void Apply();

    std::array<Ref<Object>, kHumanoidBoneCount> bones_;
    std::array<Vector3, kHumanoidBoneCount> rest_{};
    bool bound_ = false;
    bool warnedMissing_ = false;

    RigMotion motion_ = RigMotion::Idle;
    RigPose pose_;
    RigPose fadeFrom_;
    float fade_ = 1.0f;          // 1: no fade running
    std::string lastState_;      // current state last frame
    std::string lastNext_;       // next state of last frame's transition
    float heels_ = 0.0f;         // smoothed "HighHeels"
    float stumble_ = 0.0f;       // smoothed "Stumble"
    double ownClock_ = 0.0;      // idles on this when no animator drives the rig
    bool first_ = true;
};

}  // namespace eng
