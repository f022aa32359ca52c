/*
 * Builds the scenery around a level's runway from its waypoints: the catwalk's skirt and lights,
 * the floor below, the press pit and backdrop beyond the last waypoint, the water and the confetti
 * cannons. BuildShowSet derives the runway's top, the floor height and the width, then creates
 * three batches that the catwalk and backdrop helpers both append to. The last two waypoints give
 * the direction of everything at the pose end. The result hangs under one "Show" object, and the
 * cannons stay idle until ShowCannons::Fire plays their clips after a delay.
 */
#include "runway/ShowSet.h"

#include <algorithm>
#include <cmath>

#include "audio/EventScript.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Text.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"

namespace {

using eng::Vector3;
using eng::Vector4;

constexpr float kFloorThickness = 0.5f;  // the runway floor's boxes (LevelLoader)
constexpr float kShowFloorMargin = 16.0f;
constexpr float kBulbSpacing = 0.5f;

Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    return v;
}

// Degrees about y, with +z as zero: (0, 0, 1) gives 0 and (1, 0, 0) gives 90.
float YawOf(const Vector3& d) { return glm::degrees(std::atan2(d.x, d.z)); }

eng::MeshBatch& Batch(eng::Object& o, eng::PrimitiveShape shape, const std::string& mesh, bool unlit, float shininess = 0.2f) {
    auto* b = o.AddComponent<eng::MeshBatch>();
    b->shape = shape;
    b->meshName = mesh;
    b->material.unlit = unlit;
    b->material.shininess = shininess;
    return *b;
}

// Where the strips along one side of a leg start and end (along the leg, from its first point):
// at a turn the inner side stops where the next leg's floor begins, the outer side runs on to
// the corner.
struct Span {
    float from, to;
};

// leg is the index of the leg's end point, so it starts at 1; side is 1 or -1. A strip by default
// runs w / 2 past both points to fill the corners, and the neighbouring legs then shorten it. With
// w = 1.4 and a leg of 10, a turn toward this side ends it at 9.3, a turn away at 10.7 and a
// straight continuation at 10.
Span SideSpan(const std::vector<Vector3>& pts, size_t leg, float side, float w) {
    const Vector3 a = Flat(pts[leg - 1]), b = Flat(pts[leg]);
    const Vector3 d = eng::Normalized(b - a);
    const Vector3 s = Vector3(-d.z, 0.0f, d.x) * side;
    const float length = glm::length(b - a);
    Span span{-w * 0.5f, length + w * 0.5f};
    if (leg + 1 < pts.size()) {
        const Vector3 next = eng::Normalized(Flat(pts[leg + 1]) - b);
        if (glm::dot(next, d) > 0.99f) span.to = length;
        else if (glm::dot(next, s) > 0.5f) span.to = length - w * 0.5f;
    }
    // The same test at the start, looking back along the previous leg: a straight run begins at 0,
    // so the strips do not overlap, and a bend toward this side begins at w / 2.
    if (leg >= 2) {
        const Vector3 back = eng::Normalized(Flat(pts[leg - 2]) - a);
        if (glm::dot(back, d) < -0.99f) span.from = 0.0f;
        else if (glm::dot(back, s) > 0.5f) span.from = w * 0.5f;
    }
    return span;
}

// The set's boxes, its lit boxes and its bulbs, each one batch whatever part they belong to (each
// copy carries its own colour).
struct SetBatches {
    eng::MeshBatch* boxes = nullptr;
    eng::MeshBatch* lit = nullptr;
    eng::MeshBatch* bulbs = nullptr;
};

void BuildCatwalk(const SetBatches& set, const std::vector<Vector3>& pts, float w, float top, float floorY, const ShowLook& look) {
    eng::MeshBatch& stage = *set.boxes;
    eng::MeshBatch& strips = *set.lit;
    eng::MeshBatch& bulbs = *set.bulbs;
    const float skirtTop = top - kFloorThickness;
    for (size_t i = 1; i < pts.size(); ++i) {
        const Vector3 a = Flat(pts[i - 1]), b = Flat(pts[i]);
        const float length = glm::length(b - a);
        // Two waypoints on one spot would make the next line divide by zero.
        if (length < 1e-3f) continue;
        const Vector3 d = (b - a) / length;
        const float yaw = YawOf(d);
        const Vector3 mid = (a + b) * 0.5f;
        // Fills the space from the show floor up to the underside of the runway's floor box. The
        // extra w of length closes the corners between legs, and the 0.04 keeps each side 0.02
        // inside the edge.
        stage.Add(Vector3(mid.x, (skirtTop + floorY) * 0.5f, mid.z), Vector3(w - 0.04f, skirtTop - floorY, length + w - 0.04f),
                  look.stage, yaw);
        for (float side : {1.0f, -1.0f}) {
            const Vector3 s = Vector3(-d.z, 0.0f, d.x) * side;
            const Span span = SideSpan(pts, i, side, w);
            const float len = span.to - span.from;
            // A short leg between two turns toward the same side can leave nothing here: with w =
            // 1.4, a leg of 1.4 runs from 0.7 to 0.7.
            if (len <= 0.05f) continue;
            const Vector3 centre = a + d * ((span.from + span.to) * 0.5f);
            // A glowing line along the top edge and an LED strip down the side.
            strips.Add(centre + s * (w * 0.5f - 0.04f) + Vector3(0.0f, top + 0.01f, 0.0f), Vector3(0.05f, 0.02f, len),
                       look.lights, yaw);
            strips.Add(centre + s * (w * 0.5f + 0.004f) + Vector3(0.0f, top - 0.1f, 0.0f), Vector3(0.012f, 0.04f, len),
                       look.lights, yaw);
            // Starts half a spacing in and stops short of the end: a span from 0 to 2 gets bulbs
            // at 0.25, 0.75, 1.25 and 1.75.
            for (float t = span.from + 0.25f; t < span.to - 0.1f; t += kBulbSpacing)
                bulbs.Add(a + d * t + s * (w * 0.5f + 0.02f) + Vector3(0.0f, top - 0.32f, 0.0f), Vector3(0.07f), look.lights);
        }
    }
    // Strips across both ends.
    for (int end = 0; end < 2 && pts.size() >= 2; ++end) {
        const Vector3 p = Flat(end == 0 ? pts.front() : pts.back());
        const Vector3 q = Flat(end == 0 ? pts[1] : pts[pts.size() - 2]);
        const Vector3 out = eng::Normalized(p - q);
        strips.Add(p + out * (w * 0.5f - 0.04f) + Vector3(0.0f, top + 0.01f, 0.0f), Vector3(w, 0.02f, 0.05f),
                   look.lights, YawOf(out));
        strips.Add(p + out * (w * 0.5f + 0.004f) + Vector3(0.0f, top - 0.1f, 0.0f), Vector3(w, 0.04f, 0.012f),
                   look.lights, YawOf(out));
    }
}

void BuildShowFloor(eng::Scene& scene, eng::Object& show, const std::vector<Vector3>& pts, float floorY, const ShowLook& look) {
    Vector3 lo(1e9f), hi(-1e9f);
    for (const Vector3& p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The 4 here and the extra 8 in the size work as a pair: the -z edge stays 16 beyond the
    // waypoints, while the +z edge moves out to 24.
    const Vector3 centre((lo.x + hi.x) * 0.5f, floorY, (lo.z + hi.z) * 0.5f + 4.0f);
    const Vector3 size(hi.x - lo.x + 2.0f * kShowFloorMargin, 1.0f, hi.z - lo.z + 2.0f * kShowFloorMargin + 8.0f);
    eng::Object& floor = scene.CreateObject("ShowFloor", &show);
    floor.SetPosition(centre);
    // A model who steps off the catwalk lands here, below the out-of-bounds line, and stays in view.
    auto* box = floor.AddComponent<eng::BoxCollider>();
    box->size = size;
    // Lowers the box by half its height of 1, so its upper face lies at floorY.
    box->center = Vector3(0.0f, -0.5f, 0.0f);
    auto* mesh = floor.AddComponent<eng::MeshRenderer>();
    mesh->shape = eng::PrimitiveShape::Mesh;
    mesh->meshName = look.floorMesh;
    mesh->size = Vector3(size.x, 1.0f, size.z);
    mesh->material.color = look.floor;
    mesh->material.shininess = 0.1f;
    mesh->castShadows = false;
    mesh->receiveShadows = false;
}

void BuildPressAndBackdrop(eng::Scene& scene, eng::Object& show, const SetBatches& set, const std::vector<Vector3>& pts,
                           float w, float top, float floorY, const ShowLook& look) {
    const Vector3 end = Flat(pts.back());
    const Vector3 d = eng::Normalized(end - Flat(pts[pts.size() - 2]));
    const Vector3 s(-d.z, 0.0f, d.x);
    const float facing = YawOf(-d);

    // The photographers' pit beyond the pose spot, looking back at her.
    eng::MeshBatch& standing = Batch(show, eng::PrimitiveShape::Mesh, "Photographer", false);
    eng::MeshBatch& kneeling = Batch(show, eng::PrimitiveShape::Mesh, "PhotographerKneeling", false);
    const Vector4 coats[] = {{0.15f, 0.16f, 0.2f, 1.0f}, {0.35f, 0.32f, 0.3f, 1.0f}, {0.12f, 0.22f, 0.35f, 1.0f},
                             {0.42f, 0.12f, 0.16f, 1.0f}, {0.2f, 0.3f, 0.22f, 1.0f}};
    eng::Object& flashes = scene.CreateObject("Flashes", &show);
    flashes.SetTag(show_set::kFlashTag);
    // Counts on through both rows of photographers, so the points are named Flash 0 to Flash 8
    // without a repeat.
    int n = 0;
    // Where each camera's flash goes off: a glare that shows when CameraFlashController restarts it.
    auto flashAt = [&](const Vector3& at) {
        eng::Object& point = scene.CreateObject(eng::Cat("Flash ", n), &flashes);
        point.SetPosition(at);
        auto* glare = point.AddComponent<eng::ParticleBurst>();
        glare->look = eng::ParticleBurst::Look::Glare;
        glare->playOnEnable = false;
        glare->count = 1;
        glare->speed = 0.0f;
        glare->gravity = 0.0f;
        glare->lifetime = 0.1f;
        glare->size = 1.0f;
        glare->colors = {Vector4(0.92f, 0.96f, 1.0f, 1.0f)};
    };
    for (int i = 0; i < 5; ++i) {
        const float across = -2.0f + float(i);
        // Five across from -2 to 2, the odd ones 0.25 further back. With w = 1.4 the even ones
        // stand 2.6 beyond the pose spot.
        const Vector3 at = end + d * (w * 0.5f + 1.9f + 0.25f * float(i % 2)) + s * across;
        standing.Add(Vector3(at.x, floorY + 0.875f, at.z), Vector3(0.6f, 1.75f, 0.6f), coats[i % 5], facing + across * 8.0f);
        flashAt(Vector3(at.x, floorY + 1.5f, at.z) - d * 0.35f);
        ++n;
    }
    for (int i = 0; i < 4; ++i) {
        const float across = -1.6f + float(i) * 1.07f;
        const Vector3 at = end + d * (w * 0.5f + 0.95f) + s * across;
        kneeling.Add(Vector3(at.x, floorY + 0.55f, at.z), Vector3(0.6f, 1.1f, 0.6f), coats[(i + 2) % 5], facing + across * 10.0f);
        flashAt(Vector3(at.x, floorY + 0.95f, at.z) - d * 0.35f);
        ++n;
    }

    // The backdrop: a dark wall in a frame of bulbs, the location's emblem lit in the middle,
    // columns of light, and two stage lights.
    const Vector3 wall = end + d * (w * 0.5f + 4.4f);
    const float height = 5.6f, width = 9.0f;
    eng::MeshBatch& panels = *set.boxes;
    panels.Add(Vector3(wall.x, floorY + height * 0.5f, wall.z), Vector3(width, height, 0.4f), look.backdrop, facing);
    panels.Add(Vector3(wall.x, floorY + height + 0.15f, wall.z), Vector3(width + 0.4f, 0.3f, 0.6f), eng::Vector4(eng::Vector3(look.backdrop) * 0.7f, 1.0f), facing);
    eng::MeshBatch& glow = *set.lit;
    eng::MeshBatch& marquee = *set.bulbs;
    // The wall is 0.4 thick, so its face is 0.2 out from the centre; 0.22 puts the bulbs' centres
    // just in front of it and lets the 0.04 thick columns of light rest on it.
    const Vector3 front = wall - d * 0.22f;
    for (float x = -width * 0.5f + 0.2f; x <= width * 0.5f - 0.2f; x += 0.45f)
        for (float y : {floorY + 0.3f, floorY + height - 0.2f}) marquee.Add(front + s * x + Vector3(0.0f, y, 0.0f), Vector3(0.12f), look.trim);
    // The sides start one step above the bottom row at 0.3 and end below the top row at 5.4, so
    // the corners get no second bulb; ten fit, from 0.75 to 4.8.
    for (float y = floorY + 0.75f; y < floorY + height - 0.4f; y += 0.45f)
        for (float x : {-width * 0.5f + 0.2f, width * 0.5f - 0.2f}) marquee.Add(front + s * x + Vector3(0.0f, y, 0.0f), Vector3(0.12f), look.trim);
    for (float x : {-3.0f, -1.9f, 1.9f, 3.0f})
        glow.Add(front + s * x + Vector3(0.0f, floorY + height * 0.5f, 0.0f), Vector3(0.12f, height - 1.2f, 0.04f), look.trim, facing);
    eng::MeshBatch& emblem = Batch(show, eng::PrimitiveShape::Mesh, look.emblem, true);
    emblem.material.color = look.trim;
    // This height is measured from the runway's top, unlike the wall behind it, which stands on
    // the show floor.
    emblem.Add(front - d * 0.05f + Vector3(0.0f, top + 2.4f, 0.0f), Vector3(2.2f, 2.2f, 0.15f), Vector4(1.0f), facing);
    eng::MeshBatch& lamps = Batch(show, eng::PrimitiveShape::Mesh, "Spotlight", false, 0.5f);
    lamps.material.color = Vector4(0.18f, 0.18f, 0.2f, 1.0f);
    for (float x : {-3.6f, 3.6f}) {
        const Vector3 at = end + d * (w * 0.5f + 3.2f) + s * x;
        lamps.Add(Vector3(at.x, floorY + 0.75f, at.z), Vector3(0.7f, 1.5f, 0.7f), Vector4(1.0f), facing - x * 6.0f);
    }
}

void BuildCannons(eng::Scene& scene, eng::Object& show, const std::vector<Vector3>& pts, float w, float top,
                  eng::Object* confetti) {
    const Vector3 end = Flat(pts.back());
    const Vector3 d = eng::Normalized(end - Flat(pts[pts.size() - 2]));
    const Vector3 s(-d.z, 0.0f, d.x);
    auto* group = show.AddComponent<ShowCannons>();
    for (float side : {-1.0f, 1.0f}) {
        eng::Object& cannon = scene.CreateObject(side < 0 ? "Cannon L" : "Cannon R", &show);
        // On the catwalk's corners at the pose spot's end, leaning out over the crowd.
        cannon.SetPosition(end + d * (w * 0.5f - 0.15f) + s * (side * (w * 0.5f - 0.15f)) + Vector3(0.0f, top, 0.0f));
        // The forward direction is mostly upright, so d serves as the up hint; the world's up
        // would be nearly parallel to it and fix the roll poorly.
        cannon.SetRotation(eng::LookRotation(Vector3(0.0f, 1.0f, 0.0f) + s * (side * 0.35f) - d * 0.25f, d));
        auto* mesh = cannon.AddComponent<eng::MeshRenderer>();
        mesh->shape = eng::PrimitiveShape::Mesh;
        mesh->meshName = "ConfettiCannon";
        mesh->size = Vector3(0.22f, 0.22f, 0.5f);
        // Half the length of 0.5, so the barrel starts at the object's position instead of being
        // centred on it.
        mesh->offset = Vector3(0.0f, 0.0f, 0.25f);
        mesh->material.color = Vector4(0.85f, 0.2f, 0.55f, 1.0f);
        mesh->material.shininess = 0.6f;
        mesh->castShadows = false;
        auto* clips = cannon.AddComponent<eng::ClipPlayer>();
        eng::AnimationClip fire;
        // FireRoutine plays the clip by this name, so the two strings must match.
        fire.name = "Cannon_Fire";
        fire.length = 0.5f;
        fire.events.push_back({0.05f, "PlayParticle"});
        clips->AddClip(fire);
        auto* script = cannon.AddComponent<EventScript>();
        script->par = eng::Ref<eng::Object>(confetti);
        // The same direction as in SetRotation, so the two must change together. The vector is
        // about 1.09 long, so 0.45 of it reaches about 0.49, close to the mouth of the 0.5 long
        // barrel.
        script->parOffset = (Vector3(0.0f, 1.0f, 0.0f) + s * (side * 0.35f) - d * 0.25f) * 0.45f;
        group->cannons.emplace_back(&cannon);
    }
}

void BuildPools(eng::Object& show, const std::vector<WaterPool>& pools, float top) {
    if (pools.empty()) return;
    eng::MeshBatch& water = Batch(show, eng::PrimitiveShape::Mesh, "Water", false, 0.95f);
    water.material.color = Vector4(0.3f, 0.6f, 0.95f, 0.82f);
    // Only x and z of the pool's centre are used; the surface lies 0.012 above the runway, since
    // two surfaces at one height would flicker.
    for (const WaterPool& p : pools)
        water.Add(Vector3(p.center.x, top + 0.012f, p.center.z), Vector3(p.size.x, 1.0f, p.size.z), Vector4(1.0f));
}

}  // namespace

void ShowCannons::Fire(float delaySeconds) { StartRoutine(FireRoutine(delaySeconds)); }

eng::Routine ShowCannons::FireRoutine(float delaySeconds) {
    co_await eng::Wait(delaySeconds);
    // The references are resolved after the wait, so a cannon destroyed in the meantime is
    // skipped.
    for (const auto& ref : cannons)
        if (eng::Object* c = ref.get())
            if (auto* clips = c->GetComponent<eng::ClipPlayer>()) clips->Play("Cannon_Fire");
}

eng::Object& BuildShowSet(eng::Scene& scene, eng::Object& level, const std::vector<Vector3>& waypoints, float floorWidth,
                          const std::vector<WaterPool>& pools, const ShowLook& look, eng::Object* confetti) {
    eng::Object& show = scene.CreateObject("Show", &level);
    // The helpers read the last leg's two points, so a shorter list returns an empty Show object.
    if (waypoints.size() < 2) return show;
    float top = waypoints.front().y;
    // One height serves the whole set, taken from the lowest waypoint, since the helpers flatten
    // the points they build from.
    for (const Vector3& p : waypoints) top = std::min(top, p.y);
    const float floorY = top - show_set::kFloorDrop;
    const float w = floorWidth > 0.0f ? floorWidth : 1.4f;
    SetBatches set;
    // Created before the helpers run, because BuildCatwalk and BuildPressAndBackdrop use these
    // pointers without a check.
    set.boxes = &Batch(show, eng::PrimitiveShape::Box, "", false, 0.35f);
    set.lit = &Batch(show, eng::PrimitiveShape::Box, "", true);
    set.bulbs = &Batch(show, eng::PrimitiveShape::Mesh, "Bulb", true);
    BuildCatwalk(set, waypoints, w, top, floorY, look);
    BuildShowFloor(scene, show, waypoints, floorY, look);
    BuildPressAndBackdrop(scene, show, set, waypoints, w, top, floorY, look);
    BuildPools(show, pools, top);
    BuildCannons(scene, show, waypoints, w, top, confetti);
    return show;
}
