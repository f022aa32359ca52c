#include "scoring/AudienceController.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace {

constexpr const char* kSeatTag = "AudiencePoint";
constexpr const char* kSpectatorTag = "Audience";
constexpr const char* kRestorableTag = "Restorable";

// Stands layout, in world units.
constexpr float kSeatSpacing = 1.6f;    // along a leg
constexpr float kSeatDistance = 2.3f;   // from the leg's centre line
constexpr float kClearance = 1.8f;      // no seat closer than this to any leg
constexpr float kSeatGap = 1.0f;        // between seats (corners)
constexpr float kLegEndMargin = 1.0f;   // no seats right at the turn points

float DistanceToSegment(const eng::Vector3& p, const eng::Vector3& a, const eng::Vector3& b) {
    const eng::Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const eng::Vector3 d = p - (a + ab * t);
    return std::sqrt(d.x * d.x + d.z * d.z);
}

}  // namespace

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
            randCrowd = crowd[static_cast<size_t>(eng::RandomInt(0, static_cast<int>(crowd.size())))];
            eng::Object* templ = randCrowd.get();
            if (!crowdMat.empty()) {
                randMat = crowdMat[static_cast<size_t>(eng::RandomInt(0, static_cast<int>(crowdMat.size())))];
                auto* renderer = templ ? templ->GetComponentInChildren<eng::MeshRenderer>(true) : nullptr;
                if (renderer) renderer->material = randMat;
            }
            if (!templ) continue;
            crowdP = eng::Ref<eng::Object>(&scene().Instantiate(*templ, seat, seat->position(), seat->rotation()));
        }
    }

    nList.clear();
    FindObjectwithTag(kRestorableTag);
    restorableObjects = nList;
    nList.clear();
    FindObjectwithTag(kSpectatorTag);
    crowdObjects = nList;
}

void AudienceController::RestoreAudience() {
    for (const auto* list : {&crowdObjects, &restorableObjects}) {
        for (const auto& ref : *list) {
            if (eng::Object* o = ref.get()) {
                o->SetLocalPosition(eng::Vector3(0.0f));
                o->SetLocalRotation(eng::kIdentityRotation);
            }
        }
    }
}

AudienceController::CrowdLook AudienceController::BuildCrowdLook(eng::Scene& scene) {
    CrowdLook look;
    struct Kind {
        const char* name;
        eng::Vector3 size;
    };
    const Kind kinds[] = {{"Spectator", eng::Vector3(0.55f, 1.55f, 0.45f)},
                          {"SpectatorTall", eng::Vector3(0.5f, 1.8f, 0.4f)},
                          {"SpectatorSmall", eng::Vector3(0.6f, 1.35f, 0.5f)}};
    for (const Kind& k : kinds) {
        eng::Object& t = scene.CreateTemplate(k.name);
        t.SetTag(kSpectatorTag);
        auto* mesh = t.AddComponent<eng::MeshRenderer>();
        mesh->shape = eng::PrimitiveShape::Mesh;
        mesh->meshName = "Spectator";
        mesh->size = k.size;
        mesh->offset = eng::Vector3(0.0f, k.size.y * 0.5f, 0.0f);
        look.crowd.emplace_back(&t);
    }
    const eng::Vector4 colors[] = {{0.85f, 0.2f, 0.35f, 1.0f}, {0.2f, 0.45f, 0.85f, 1.0f}, {0.95f, 0.75f, 0.2f, 1.0f},
                                   {0.3f, 0.7f, 0.4f, 1.0f},   {0.6f, 0.3f, 0.75f, 1.0f},  {0.15f, 0.15f, 0.18f, 1.0f},
                                   {0.95f, 0.95f, 0.95f, 1.0f}};
    for (size_t i = 0; i < std::size(colors); ++i) {
        eng::Material m;
        m.name = eng::Cat("Crowd", static_cast<int32_t>(i));
        m.color = colors[i];
        look.crowdMat.push_back(m);
    }
    return look;
}

AudienceController& AudienceController::BuildStands(eng::Scene& scene, eng::Object& parent,
                                                    const std::vector<eng::Vector3>& waypoints, const CrowdLook& look) {
    eng::Object& root = scene.CreateObject("Audience", &parent);
    auto* audience = root.AddComponent<AudienceController>();
    audience->crowd = look.crowd;
    audience->crowdMat = look.crowdMat;

    std::vector<eng::Vector3> seats;
    auto clear = [&](const eng::Vector3& p) {
        for (size_t i = 0; i + 1 < waypoints.size(); ++i)
            if (DistanceToSegment(p, waypoints[i], waypoints[i + 1]) < kClearance) return false;
        for (const auto& s : seats)
            if (glm::distance(s, p) < kSeatGap) return false;
        return true;
    };
    int n = 0;
    for (size_t i = 0; i + 1 < waypoints.size(); ++i) {
        const eng::Vector3 a = waypoints[i], b = waypoints[i + 1];
        eng::Vector3 along = b - a;
        along.y = 0.0f;
        const float length = std::sqrt(along.x * along.x + along.z * along.z);
        if (length < 2.0f * kLegEndMargin) continue;
        along /= length;
        const eng::Vector3 side(along.z, 0.0f, -along.x);
        for (float t = kLegEndMargin; t <= length - kLegEndMargin; t += kSeatSpacing) {
            for (float s : {1.0f, -1.0f}) {
                const eng::Vector3 p = a + along * t + side * (s * kSeatDistance);
                if (!clear(p)) continue;
                seats.push_back(p);
                eng::Object& seat = scene.CreateObject(eng::Cat("Seat ", n++), &root);
                seat.SetTag(kSeatTag);
                seat.SetPosition(p);
                seat.SetRotation(eng::LookRotation(-side * s));
            }
        }
    }
    return *audience;
}
