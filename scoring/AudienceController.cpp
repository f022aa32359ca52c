/*
 * Builds stands of seats along a runway and fills them with spectators. BuildStands puts tagged
 * seat objects, chairs, risers and cut-outs under a new object carrying this component; Awake
 * finds the seats by tag and places a random spectator in each; RestoreAudience moves spectators
 * and restorable objects back to their parents' origins. The seats and the template lists must be
 * in place before Awake runs, since it searches for seats just once. nList is scratch space that
 * searches append to, so Awake clears it before each one.
 */
#include "scoring/AudienceController.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"

namespace {

constexpr const char* kSeatTag = "AudiencePoint";
constexpr const char* kSpectatorTag = "Audience";
constexpr const char* kRestorableTag = "Restorable";

// Stands layout, in world units.
constexpr float kSeatSpacing = 0.85f;   // along a leg
constexpr float kSeatDistance = 2.3f;   // from the leg's centre line to the first row
constexpr float kRowPitch = 0.85f;      // from row to row
constexpr float kRowRise = 0.3f;        // each row sits this much higher
constexpr int kRows = 3;
// The rows stand 2.3, 3.15 and 4.0 from their own leg and so pass this test there; it rejects
// seats where another leg comes close, as inside a bend.
constexpr float kClearance = 1.8f;      // no seat closer than this to any leg
// Compared per axis: two seats clash only when both their x and z differ by less than this. Along
// an axis-aligned leg, neighbours 0.85 apart pass.
constexpr float kSeatGap = 0.7f;        // between seats (corners)
constexpr float kLegEndMargin = 1.0f;   // no seats right at the turn points
constexpr float kCutoutSpacing = 3.4f;  // between the standing crowd's cut-outs
// A seated spectator on a chair whose seat object is at the chair's feet, facing +z.
const eng::Vector3 kChairSize(0.46f, 0.97f, 0.47f);
const eng::Vector3 kSpectatorSize(0.48f, 1.3f, 0.7f);
const eng::Vector3 kSpectatorOffset(0.0f, 0.65f, 0.18f);

// Projects p onto the segment, clamps to its ends, and measures only in x and z. For p (1, 0, 2.3)
// and a segment from the origin to (10, 0, 0), t is 0.1 and the distance 2.3. A segment of zero
// length counts as the point a.
float DistanceToSegment(const eng::Vector3& p, const eng::Vector3& a, const eng::Vector3& b) {
    const eng::Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const eng::Vector3 d = p - (a + ab * t);
    return std::sqrt(d.x * d.x + d.z * d.z);
}

}  // namespace

// Appends matches without clearing nList and does not test the starting object itself. A destroyed
// child is skipped together with everything below it.
void AudienceController::Collect(eng::Object& under, const std::string& tag) {
    for (const auto& child : under.children()) {
        if (child->IsDestroyed()) continue;
        if (child->CompareTag(tag)) nList.emplace_back(child.get());
        Collect(*child, tag);
    }
}

void AudienceController::FindObjectwithTag(const std::string& tag) { Collect(object(), tag); }

void AudienceController::Awake() {
    nList.clear();
    FindObjectwithTag(kSeatTag);
    crowdPos = nList;

    if (!crowdPos.empty() && crowd.empty())
        eng::Log::Warning(
            eng::Cat("AudienceController on '", object().name(), "': no spectator templates; the seats stay empty"));
    if (!crowd.empty()) {
        for (const auto& seatRef : crowdPos) {
            eng::Object* seat = seatRef.get();
            if (!seat) continue;
            // The upper bound is the list size, so the index relies on RandomInt leaving that
            // bound out.
            randCrowd = crowd[static_cast<size_t>(eng::RandomInt(0, static_cast<int>(crowd.size())))];
            eng::Object* templ = randCrowd.get();
            if (!crowdMat.empty()) {
                randMat = crowdMat[static_cast<size_t>(eng::RandomInt(0, static_cast<int>(crowdMat.size())))];
                auto* renderer = templ ? templ->GetComponentInChildren<eng::MeshRenderer>(true) : nullptr;
                // The material is set on the template before the copy is made, so the template
                // keeps the last one drawn for it.
                if (renderer) renderer->material = randMat;
            }
            if (!templ) continue;
            // The seat is the parent and gives the pose, so a spectator's home is local position
            // zero, which RestoreAudience relies on.
            crowdP = eng::Ref<eng::Object>(&scene().Instantiate(*templ, seat, seat->position(), seat->rotation()));
        }
    }

    nList.clear();
    FindObjectwithTag(kRestorableTag);
    restorableObjects = nList;
    nList.clear();
    // This search has to follow the seating loop, or the spectators just created under the seats
    // would be missing from crowdObjects.
    FindObjectwithTag(kSpectatorTag);
    crowdObjects = nList;
}

void AudienceController::RestoreAudience() {
    for (const auto* list : {&crowdObjects, &restorableObjects}) {
        for (const auto& ref : *list) {
            if (eng::Object* o = ref.get()) {
                // Home is taken to be the parent's origin with no rotation, so a restorable object
                // with another resting pose needs a parent placed at that pose. Scale is left
                // alone.
                o->SetLocalPosition(eng::Vector3(0.0f));
                o->SetLocalRotation(eng::kIdentityRotation);
            }
        }
    }
}

AudienceController::CrowdLook AudienceController::BuildCrowdLook(eng::Scene& scene) {
    CrowdLook look;
    // Seated figures (feet on the riser, hips on the chair), each its own skin, hair and build.
    struct Kind {
        const char* name;
        const char* mesh;
        float scale;
    };
    const Kind kinds[] = {{"SpectatorA", "SpectatorSeatedA", 1.0f},
                          {"SpectatorB", "SpectatorSeatedB", 1.06f},
                          {"SpectatorC", "SpectatorSeatedC", 0.95f},
                          {"SpectatorD", "SpectatorSeatedD", 1.02f}};
    for (const Kind& k : kinds) {
        eng::Object& t = scene.CreateTemplate(k.name);
        t.SetTag(kSpectatorTag);
        auto* mesh = t.AddComponent<eng::MeshRenderer>();
        mesh->shape = eng::PrimitiveShape::Mesh;
        mesh->meshName = k.mesh;
        // Size and offset share the scale so that the feet stay at height zero: at 1.06 the height
        // is 1.378 and the centre 0.689, exactly half.
        mesh->size = kSpectatorSize * k.scale;
        mesh->offset = kSpectatorOffset * k.scale;
        mesh->castShadows = false;
        mesh->receiveShadows = false;
        look.crowd.emplace_back(&t);
    }
    const eng::Vector4 colors[] = {{0.85f, 0.2f, 0.35f, 1.0f},  {0.2f, 0.45f, 0.85f, 1.0f}, {0.95f, 0.75f, 0.2f, 1.0f},
                                   {0.3f, 0.7f, 0.4f, 1.0f},    {0.6f, 0.3f, 0.75f, 1.0f},  {0.15f, 0.15f, 0.18f, 1.0f},
                                   {0.95f, 0.95f, 0.95f, 1.0f}, {0.95f, 0.5f, 0.15f, 1.0f}, {0.1f, 0.6f, 0.65f, 1.0f},
                                   {0.95f, 0.55f, 0.7f, 1.0f}};
    for (size_t i = 0; i < std::size(colors); ++i) {
        eng::Material m;
        m.name = eng::Cat("Crowd", static_cast<int32_t>(i));
        m.color = colors[i];
        look.crowdMat.push_back(m);
    }
    return look;
}

AudienceController& AudienceController::BuildStands(eng::Scene& scene, eng::Object& parent,
                                                    const std::vector<eng::Vector3>& waypoints, const CrowdLook& look,
                                                    const StandLook& stand) {
    eng::Object& root = scene.CreateObject("Audience", &parent);
    auto* audience = root.AddComponent<AudienceController>();
    audience->crowd = look.crowd;
    audience->crowdMat = look.crowdMat;

    auto* chairs = root.AddComponent<eng::MeshBatch>();
    chairs->shape = eng::PrimitiveShape::Mesh;
    chairs->meshName = "Chair";
    chairs->material.color = stand.seats;
    auto* risers = root.AddComponent<eng::MeshBatch>();
    risers->shape = eng::PrimitiveShape::Box;
    risers->material.color = stand.risers;
    risers->material.shininess = 0.05f;

    std::vector<eng::Vector3> seats;
    // True when p keeps the clearance from every leg and does not clash with a seat already
    // accepted. It reads seats by reference, so seats of earlier legs take precedence over later
    // ones.
    auto clearOf = [&](const eng::Vector3& p, float clearance, float gap) {
        for (size_t i = 0; i + 1 < waypoints.size(); ++i)
            if (DistanceToSegment(p, waypoints[i], waypoints[i + 1]) < clearance) return false;
        for (const auto& s : seats)
            if (std::abs(s.x - p.x) < gap && std::abs(s.z - p.z) < gap) return false;
        return true;
    };
    int n = 0;
    std::vector<std::pair<eng::Vector3, float>> backs;  // where the standing crowd goes, and its facing
    for (size_t i = 0; i + 1 < waypoints.size(); ++i) {
        const eng::Vector3 a = waypoints[i], b = waypoints[i + 1];
        eng::Vector3 along = b - a;
        along.y = 0.0f;
        const float length = std::sqrt(along.x * along.x + along.z * along.z);
        // A leg shorter than both end margins together has no room for seats. Skipping it also
        // keeps the division below away from zero.
        if (length < 2.0f * kLegEndMargin) continue;
        along /= length;
        // Horizontal unit vector at right angles to the leg; s picks which side. A leg along +z
        // gives side (1, 0, 0).
        const eng::Vector3 side(along.z, 0.0f, -along.x);
        for (int row = 0; row < kRows; ++row) {
            const float distance = kSeatDistance + kRowPitch * static_cast<float>(row);
            const float rise = kRowRise * static_cast<float>(row);
            // Alternate rows sit in the gaps of the row in front.
            const float shift = row % 2 == 0 ? 0.0f : kSeatSpacing * 0.5f;
            // On a leg of length 10, t runs from 1.0 up to at most 9.0, which offers 10 places per
            // side in the first and third rows. The second row starts at 1.425 and offers 9.
            for (float t = kLegEndMargin + shift; t <= length - kLegEndMargin; t += kSeatSpacing) {
                for (float s : {1.0f, -1.0f}) {
                    eng::Vector3 p = a + along * t + side * (s * distance);
                    // Flattened so that the spacing tests compare places on the ground; the real
                    // height is added in base.
                    p.y = 0.0f;
                    if (!clearOf(p, kClearance, kSeatGap)) continue;
                    // Its own leg is the nearest: nobody sits with a runway at their back.
                    bool nearer = false;
                    // The 0.01 tolerance keeps rounding from rejecting a seat that is equally far
                    // from two legs, as on the diagonal of a corner.
                    for (size_t j = 0; j + 1 < waypoints.size() && !nearer; ++j)
                        nearer = j != i && DistanceToSegment(p, waypoints[j], waypoints[j + 1]) < distance - 0.01f;
                    if (nearer) continue;
                    seats.push_back(p);
                    const eng::Vector3 facing = -side * s;
                    // Yaw is measured from +z, the way the chair faces. For a leg along +z and s =
                    // 1, facing is (-1, 0, 0) and yaw is -90 degrees.
                    const float yaw = glm::degrees(std::atan2(facing.x, facing.z));
                    const eng::Vector3 base(p.x, stand.floorY + rise, p.z);
                    eng::Object& seat = scene.CreateObject(eng::Cat("Seat ", n++), &root);
                    seat.SetTag(kSeatTag);
                    seat.SetPosition(base);
                    seat.SetRotation(eng::LookRotation(facing));
                    // The batch entry is placed by its centre, so the chair is lifted by half its
                    // height, 0.485, to stand on base.
                    chairs->Add(base + eng::Vector3(0.0f, kChairSize.y * 0.5f, 0.0f), kChairSize, eng::Vector4(1.0f), yaw);
                    // The first row stands on the floor and needs no riser. The third has rise
                    // 0.6, so its box is centred 0.3 above the floor and reaches up to the chairs'
                    // feet.
                    if (rise > 0.0f)
                        risers->Add(eng::Vector3(p.x, stand.floorY + rise * 0.5f, p.z) - facing * 0.1f,
                                    eng::Vector3(kSeatSpacing, rise, kRowPitch), eng::Vector4(1.0f), yaw);
                    // One row pitch behind the last row, 4.85 from the leg. Only accepted seats
                    // add a place here.
                    if (row == kRows - 1) backs.emplace_back(p - facing * kRowPitch, yaw);
                }
            }
        }
    }
    // A standing crowd behind the stands: flat figures drawn turned to the camera.
    static const eng::Vector4 kCutoutColors[] = {{0.8f, 0.25f, 0.3f, 1.0f}, {0.25f, 0.5f, 0.8f, 1.0f},
                                                 {0.9f, 0.7f, 0.25f, 1.0f}, {0.35f, 0.65f, 0.45f, 1.0f}};
    std::vector<eng::Vector3> placed;
    int c = 0;
    for (const auto& [p, yaw] : backs) {
        bool near = false;
        // Places are taken greedily in the order of the seats: one is dropped if it lies within
        // 3.4 of any cut-out already placed, including those of other legs.
        for (const auto& q : placed) near = near || glm::distance(q, p) < kCutoutSpacing;
        // The legs need a wider clearance here, 2.65. A gap of 0 switches the seat test off, as no
        // difference is below zero.
        if (near || !clearOf(p, kClearance + kRowPitch, 0.0f)) continue;
        placed.push_back(p);
        eng::Object& cutout = scene.CreateObject(eng::Cat("Crowd ", c), &root);
        cutout.SetPosition(eng::Vector3(p.x, stand.floorY + kRowRise * static_cast<float>(kRows), p.z));
        cutout.SetRotation(eng::EulerDegrees(0.0f, yaw, 0.0f));
        auto* mesh = cutout.AddComponent<eng::MeshRenderer>();
        mesh->shape = eng::PrimitiveShape::Mesh;
        mesh->meshName = "CrowdCutout";
        mesh->size = eng::Vector3(2.0f, 1.7f, 0.05f);
        mesh->offset = eng::Vector3(0.0f, 0.85f, 0.0f);
        mesh->material.color = kCutoutColors[c % 4];
        mesh->castShadows = false;
        mesh->receiveShadows = false;
        mesh->faceCamera = true;
        ++c;
    }
    return *audience;
}
