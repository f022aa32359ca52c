// The crowd: spectators seated at creation, put back at each level start.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"
#include "scoring/AudienceController.h"

namespace {

using ::testing::ElementsAre;

// Positions count as equal within 1e-4, which absorbs the rounding of going through parent
// transforms.
bool Near(const eng::Vector3& a, const eng::Vector3& b) { return glm::distance(a, b) < 1e-4f; }
// A quaternion and its negative are the same rotation, hence the absolute value. For unit
// quaternions the dot product is the cosine of half the angle between them, so the limit of 1 -
// 1e-5 allows about half a degree.
bool Near(const eng::Quaternion& a, const eng::Quaternion& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

// Stands with seats (one nested under another, one in an inactive row), spectator templates,
// colours and a restorable prop.
class AudienceRig {
public:
    // Builds the scene but does not wake it. A test can still add seats, tags or inactive rows,
    // and must then call Wake() before looking at the crowd.
    explicit AudienceRig(int seatCount = 4, bool withTemplates = true) {
        // A fixed seed makes the random choice of spectator and colour repeatable. The test that
        // expects all three kinds and all three colours among 24 seats depends on it.
        eng::Random::SeedShared(5);
        scene.BeginLoading();
        stands = &scene.CreateObject("Stands");
        // The stands are moved off the origin so that local and world positions differ; a
        // spectator placed with the wrong one of the two would be 10 units off.
        stands->SetPosition(eng::Vector3(10.0f, 0.0f, 0.0f));
        audience = stands->AddComponent<AudienceController>();
        eng::Object& row = scene.CreateObject("Row", stands);
        for (int i = 0; i < seatCount; ++i) {
            eng::Object& seat = scene.CreateObject(eng::Cat("Seat", i), &row);
            seat.SetTag("AudiencePoint");
            seat.SetLocalPosition(eng::Vector3(static_cast<float>(i), 0.0f, 2.0f));
            // Each seat is turned 20 degrees further than the one before, so seat 2 faces 40
            // degrees. A spectator that ignored its seat's rotation would be noticed at every seat
            // but the first.
            seat.SetLocalRotation(eng::EulerDegrees(0.0f, 20.0f * static_cast<float>(i), 0.0f));
            seats.push_back(&seat);
        }
        prop = &scene.CreateObject("PropHolder", stands);
        prop->SetLocalPosition(eng::Vector3(-3.0f, 0.0f, 0.0f));
        // The barrier sits at local zero under a holder that is itself moved by -3. Being restored
        // therefore means local zero and no rotation, wherever the holder stands.
        barrier = &scene.CreateObject("Barrier", prop);
        barrier->SetTag("Restorable");
        // Without templates both the crowd and its materials stay empty, which leaves the seats
        // and the prop as the only things to find.
        if (withTemplates) {
            for (const char* name : {"FanA", "FanB", "FanC"}) {
                eng::Object& t = scene.CreateTemplate(name);
                t.SetTag("Audience");
                t.AddComponent<eng::MeshRenderer>();
                audience->crowd.emplace_back(&t);
            }
            for (int i = 0; i < 3; ++i) {
                eng::Material m;
                m.name = eng::Cat("Mat", i);
                audience->crowdMat.push_back(m);
            }
        }
    }
    // Ends the loading begun in the constructor. The controller then searches for its seats and
    // fills them, so objects added later are not part of that search.
    void Wake() { scene.FinishLoading(); }

    eng::Scene scene;
    eng::Object* stands = nullptr;
    AudienceController* audience = nullptr;
    std::vector<eng::Object*> seats;
    eng::Object* prop = nullptr;
    eng::Object* barrier = nullptr;
};

TEST(AudienceController, EverySeatGetsOneRandomSpectatorInARandomColourAtItsPlace) {
    AudienceRig rig(24);
    rig.Wake();
    ASSERT_EQ(rig.audience->crowdPos.size(), 24u);
    std::set<std::string> kinds, colours;
    for (eng::Object* seat : rig.seats) {
        // Exactly one child shows that a seat is neither left out nor filled twice. It is an
        // assertion because the next line takes child 0.
        ASSERT_EQ(seat->childCount(), 1u) << seat->name();
        eng::Object* fan = seat->GetChild(0);
        EXPECT_TRUE(Near(fan->position(), seat->position()));
        EXPECT_TRUE(Near(fan->rotation(), seat->rotation()));
        // Local zero shows that the spectator hangs under its seat, not merely at the same place
        // in the world.
        EXPECT_TRUE(Near(fan->localPosition(), eng::Vector3(0.0f)));
        kinds.insert(fan->name());
        colours.insert(fan->GetComponent<eng::MeshRenderer>()->material.name);
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"FanA", "FanB", "FanC"}));
    EXPECT_EQ(colours, (std::set<std::string>{"Mat0", "Mat1", "Mat2"}));
    EXPECT_EQ(rig.audience->crowdObjects.size(), 24u);
    // crowdP is left pointing at the spectator made last, the one on the last seat.
    EXPECT_EQ(rig.audience->crowdP.get(), rig.seats.back()->GetChild(0));
    ASSERT_EQ(rig.audience->restorableObjects.size(), 1u);
    EXPECT_EQ(rig.audience->restorableObjects[0].get(), rig.barrier);
}

// Moves one spectator and the tagged prop, then restores. Both position and rotation are
// disturbed, so putting back only one of them fails.
TEST(AudienceController, AKnockedSpectatorAndPropAreBackInPlaceAtTheNextLevelStart) {
    AudienceRig rig;
    rig.Wake();
    eng::Object* fan = rig.seats[2]->GetChild(0);
    fan->SetPosition(fan->position() + eng::Vector3(0.4f, -1.0f, 3.0f));
    fan->SetRotation(eng::EulerDegrees(80.0f, 10.0f, 0.0f));
    rig.barrier->SetLocalPosition(eng::Vector3(0.0f, 0.0f, 5.0f));
    rig.barrier->SetLocalRotation(eng::EulerDegrees(0.0f, 90.0f, 0.0f));
    // The same spectator object is read before and after: restoring moves it back to its seat and
    // does not make a new one, so the pointer stays good.
    rig.audience->RestoreAudience();
    EXPECT_TRUE(Near(fan->position(), rig.seats[2]->position()));
    EXPECT_TRUE(Near(fan->rotation(), rig.seats[2]->rotation()));
    EXPECT_TRUE(Near(rig.barrier->localPosition(), eng::Vector3(0.0f)));
    EXPECT_TRUE(Near(rig.barrier->localRotation(), eng::kIdentityRotation));
}

TEST(AudienceController, TheTagSearchGoesDepthFirstBelowItsObjectActiveOrNot) {
    AudienceRig rig(2, false);
    // Hung under Seat0, this seat must be found before Seat1. A search going level by level would
    // name Seat1 first.
    eng::Object& nested = rig.scene.CreateObject("Nested", rig.seats[0]);
    nested.SetTag("AudiencePoint");
    eng::Object& hidden = rig.scene.CreateObject("Hidden", rig.stands);
    hidden.SetActive(false);
    rig.scene.CreateObject("HiddenSeat", &hidden).SetTag("AudiencePoint");
    rig.stands->SetTag("AudiencePoint");  // its own object is not searched
    rig.Wake();
    std::vector<std::string> names;
    for (const auto& s : rig.audience->crowdPos) names.push_back(s->name());
    // Hidden was created under the stands after the row, so its seat comes last. It is listed
    // although its parent is inactive, and the stands themselves, tagged too, are missing.
    EXPECT_THAT(names, ElementsAre("Seat0", "Nested", "Seat1", "HiddenSeat"));

    rig.audience->nList.clear();
    // Each search finds the one barrier and appends it, so two searches leave two entries. Whoever
    // wants a fresh result has to clear nList first.
    rig.audience->FindObjectwithTag("Restorable");
    rig.audience->FindObjectwithTag("Restorable");
    EXPECT_EQ(rig.audience->nList.size(), 2u) << "the search adds to the list";
}

TEST(AudienceController, WithoutSpectatorTemplatesTheSeatsStayEmptyAndItIsSaid) {
    AudienceRig rig(3, false);
    // The capture has to start before Wake(), because the message is logged while the seats would
    // be filled.
    eng::ScopedLogCapture log;
    rig.Wake();
    for (eng::Object* seat : rig.seats) EXPECT_EQ(seat->childCount(), 0u);
    EXPECT_TRUE(rig.audience->crowdObjects.empty());
    EXPECT_TRUE(log->Contains("AudienceController on 'Stands': no spectator templates; the seats stay empty"));
    rig.audience->RestoreAudience();  // nothing to do, nothing breaks
}

// Horizontal distance from p to the nearest leg of the path. With p (2, 0, 3) and the leg from (0,
// 0, 0) to (0, 0, 7), t is 21/49, about 0.43, the nearest point is (0, 0, 3) and the distance is
// 2. Two equal neighbouring waypoints would divide by zero; fewer than two waypoints give 1e9.
float DistanceToLegs(const eng::Vector3& p, const std::vector<eng::Vector3>& w) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        const eng::Vector3 ab = w[i + 1] - w[i];
        // Clamping t to 0..1 keeps the nearest point on the leg itself; without it a seat beyond a
        // corner would be measured to the leg's endless extension.
        const float t = std::clamp(glm::dot(p - w[i], ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        const eng::Vector3 d = p - (w[i] + ab * t);
        // Height is left out, so a seat on a high tier is not taken to be further from the runway
        // than its place on the floor.
        best = std::min(best, std::sqrt(d.x * d.x + d.z * d.z));
    }
    return best;
}

TEST(AudienceControllerStands, SeatsLineEveryLegFacingItAndKeepOffTheRunway) {
    eng::Scene scene;
    scene.BeginLoading();
    const auto look = AudienceController::BuildCrowdLook(scene);
    eng::Object& level = scene.CreateObject("Level");
    // The level is inactive while the stands are built, so FinishLoading does not fill them;
    // activating the level afterwards does.
    level.SetActive(false);
    // A zig-zag with legs close enough that seats of one leg would stand on another.
    const std::vector<eng::Vector3> waypoints = {{0, 0, 0}, {0, 0, 7}, {-4, 0, 7}, {-4, 0, 13}, {1, 0, 13}, {1, 0, 19}};
    AudienceController::StandLook stand;
    stand.floorY = -1.6f;
    AudienceController& stands = AudienceController::BuildStands(scene, level, waypoints, look, stand);
    scene.FinishLoading();
    level.SetActive(true);  // seats the crowd

    ASSERT_GT(stands.crowdPos.size(), 60u);
    // Every height of the tiers is used.
    std::set<int> tiers;
    // Seat heights are -1.6, -1.3 and -1.0, which give tiers 0, 1 and 2. Rounding is needed
    // because floating point may yield 1.9999 for the top one, and a plain cast would make that 1.
    for (const auto& seatRef : stands.crowdPos) tiers.insert(int(std::lround((seatRef->position().y - stand.floorY) / 0.3f)));
    EXPECT_EQ(tiers.size(), 3u);
    EXPECT_EQ(stands.crowdObjects.size(), stands.crowdPos.size());
    // A chair under every seat, in the stands' own batch.
    const auto batches = stands.object().GetComponents<eng::MeshBatch>();
    ASSERT_FALSE(batches.empty());
    EXPECT_EQ(batches[0]->meshName, "Chair");
    EXPECT_EQ(batches[0]->instances.size(), stands.crowdPos.size());
    for (size_t i = 0; i < stands.crowdPos.size(); ++i) {
        const eng::Object& seat = *stands.crowdPos[i];
        const float distance = DistanceToLegs(seat.position(), waypoints);
        // Measured against all legs, not only the one the seat belongs to, since at the corners a
        // seat of one leg could stand on the next. The small term allows for rounding.
        EXPECT_GE(distance, 1.8f - 1e-4f) << seat.name();
        // It looks toward the runway, the nearest part of it: a step forward gets closer.
        const eng::Vector3 ahead = seat.position() + seat.forward() * 0.5f;
        // Compares distances instead of angles, so it also works for seats near a corner, where
        // the nearest point may lie on another leg.
        EXPECT_LT(DistanceToLegs(ahead, waypoints), distance) << seat.name();
        EXPECT_EQ(seat.GetChild(0)->tag(), "Audience");
        // Tiered: three rows, each a step higher, the first on the show floor.
        const float step = (seat.position().y - stand.floorY) / 0.3f;
        EXPECT_NEAR(step, std::round(step), 1e-3f) << seat.name();
        EXPECT_GE(std::round(step), 0.0f);
        EXPECT_LE(std::round(step), 2.0f);
        // No two chairs in one place.
        for (size_t k = i + 1; k < stands.crowdPos.size(); ++k) {
            const eng::Vector3 d = stands.crowdPos[k]->position() - seat.position();
            EXPECT_FALSE(std::abs(d.x) < 0.5f && std::abs(d.z) < 0.5f) << seat.name() << " and " << stands.crowdPos[k]->name();
        }
    }
}

}  // namespace
