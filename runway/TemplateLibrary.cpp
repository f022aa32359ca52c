#include "runway/TemplateLibrary.h"

#include <algorithm>
#include <vector>

#include "audio/Autodestruct.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Graphic.h"
#include "runway/HitObject.h"
#include "runway/Layers.h"

namespace {

eng::MeshRenderer& AddMesh(eng::Object& o, eng::PrimitiveShape shape, eng::Vector3 size, eng::Vector3 offset,
                           eng::Vector4 color) {
    auto* mesh = o.AddComponent<eng::MeshRenderer>();
    mesh->shape = shape;
    mesh->size = size;
    mesh->offset = offset;
    mesh->material.color = color;
    return *mesh;
}

// A short burst of particles (drawn only), on an effect that removes itself when it is over.
struct Burst {
    eng::ParticleBurst::Look look = eng::ParticleBurst::Look::Sparkle;
    int count = 20;
    float speed = 3.0f;
    float spread = 60.0f;
    float gravity = 4.0f;
    float lifetime = 0.8f;
    float size = 0.1f;
    std::vector<eng::Vector4> colors;
    eng::Vector3 direction{0.0f, 1.0f, 0.0f};
};

eng::Object& MakeEffect(eng::Scene& scene, const char* name, const std::vector<Burst>& bursts, uint32_t seed) {
    eng::Object& fx = scene.CreateTemplate(name);
    float longest = 0.0f;
    for (const Burst& b : bursts) {
        auto* p = fx.AddComponent<eng::ParticleBurst>();
        p->look = b.look;
        p->count = b.count;
        p->speed = b.speed;
        p->spreadDegrees = b.spread;
        p->gravity = b.gravity;
        p->lifetime = b.lifetime;
        p->size = b.size;
        p->colors = b.colors;
        p->direction = b.direction;
        p->seed = seed++;
        longest = std::max(longest, b.lifetime);
    }
    fx.AddComponent<Autodestruct>()->destructTime = longest + 0.1f;
    return fx;
}

const eng::Vector4 kGold{1.0f, 0.82f, 0.25f, 1.0f};
const eng::Vector4 kWhiteGlow{1.0f, 1.0f, 1.0f, 1.0f};
const std::vector<eng::Vector4> kParty = {{1.0f, 0.25f, 0.55f, 1.0f}, {0.25f, 0.75f, 1.0f, 1.0f}, {1.0f, 0.85f, 0.2f, 1.0f},
                                          {0.45f, 1.0f, 0.45f, 1.0f}, {0.75f, 0.4f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};

// An obstacle to jump over: a trigger tagged "Obstacle", its visible block, and broken pieces
// that stay hidden until it is hit. The trigger rises well above the block and above any jump, so
// a model that reaches it rising stays inside until it is past, whichever way the obstacle lies
// across the runway, and only one coming down on it (or walking into it) is hit. Each piece sits
// at the origin of "Bits" (where a reset puts it back) with its shape offset to its own place and
// a small gap to its neighbours, so the pieces never start inside each other.
eng::Object& MakeObstacle(eng::Scene& scene, const char* name, const char* meshName, eng::Vector3 size, eng::Vector4 color,
                          eng::Object& hitEffect, int pieceCount) {
    constexpr float kTriggerHeight = 1.6f;
    eng::Object& root = scene.CreateTemplate(name);
    root.SetTag("Obstacle");
    auto* trigger = root.AddComponent<eng::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = eng::Vector3(size.x, kTriggerHeight, size.z);
    trigger->center = eng::Vector3(0.0f, kTriggerHeight * 0.5f, 0.0f);
    eng::MeshRenderer& mesh =
        AddMesh(root, eng::PrimitiveShape::Mesh, size, eng::Vector3(0.0f, size.y * 0.5f, 0.0f), color);
    mesh.meshName = meshName;
    mesh.material.shininess = 0.35f;

    eng::Object& bits = scene.CreateTemplateChild("Bits", root);
    bits.SetActive(false);
    constexpr float kGap = 0.02f;
    const float slot = size.x / static_cast<float>(pieceCount);
    const eng::Vector3 pieceSize(slot - kGap, size.y - kGap, size.z - kGap);
    for (int i = 0; i < pieceCount; ++i) {
        eng::Object& piece = scene.CreateTemplateChild(eng::Cat("Piece ", i), bits);
        piece.SetLayer(layers::kDebris);
        const eng::Vector3 at((static_cast<float>(i) + 0.5f) * slot - size.x * 0.5f, size.y * 0.5f, 0.0f);
        auto* body = piece.AddComponent<eng::Rigidbody>();
        body->isKinematic = true;
        body->mass = 0.2f;
        auto* box = piece.AddComponent<eng::BoxCollider>();
        box->size = pieceSize;
        box->center = at;
        AddMesh(piece, eng::PrimitiveShape::Box, pieceSize, at, color);
    }

    auto* hit = root.AddComponent<HitObject>();
    hit->obstCol = eng::Ref<eng::Collider>(trigger);
    hit->obst = eng::Ref<eng::MeshRenderer>(&mesh);
    hit->bits = eng::Ref<eng::Object>(&bits);
    hit->ps_hitObstacle = eng::Ref<eng::Object>(&hitEffect);
    return root;
}

// A catchable item: a trigger tagged "Catchable" and its looping idle animation.
eng::Object& MakeCatchable(eng::Scene& scene, const char* name, const char* meshName, eng::Vector3 size,
                           eng::Vector4 color) {
    eng::Object& item = scene.CreateTemplate(name);
    item.SetTag("Catchable");
    auto* sphere = item.AddComponent<eng::SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.3f;
    eng::MeshRenderer& mesh = AddMesh(item, eng::PrimitiveShape::Mesh, size, eng::Vector3(0.0f), color);
    mesh.meshName = meshName;
    mesh.spinSpeed = 60.0f;  // turning slowly in the air, so it shows all round
    auto* clips = item.AddComponent<eng::ClipPlayer>();
    eng::AnimationClip loop;
    loop.name = "Catchable_Loop";
    loop.length = 2.0f;
    loop.wrapMode = eng::WrapMode::Loop;
    clips->AddClip(loop);
    clips->defaultClip = loop.name;
    clips->playAutomatically = true;
    return item;
}

}  // namespace

void TemplateLibrary::Add(const std::string& name, eng::Object& templ) {
    if (templates_.count(name)) eng::Log::Warning(eng::Cat("TemplateLibrary: template '", name, "' replaced"));
    templates_[name] = eng::Ref<eng::Object>(&templ);
}

eng::Object* TemplateLibrary::Find(std::string_view name) const {
    if (!eng::IsValidResourceName(name)) {
        eng::Log::Error(eng::Cat("TemplateLibrary: '", name, "' is not a valid template name"));
        return nullptr;
    }
    auto it = templates_.find(name);
    eng::Object* templ = it == templates_.end() ? nullptr : it->second.get();
    if (!templ) eng::Log::Error(eng::Cat("TemplateLibrary: no template named '", name, "'"));
    return templ;
}

bool TemplateLibrary::Has(std::string_view name) const {
    auto it = templates_.find(name);
    return it != templates_.end() && it->second;
}

TemplateLibrary* TemplateLibrary::For(const eng::Scene& scene) { return scene.FindFirstOfType<TemplateLibrary>(); }

void TemplateLibrary::AddBuiltIns(eng::Scene& scene, TemplateLibrary& lib) {
    using Look = eng::ParticleBurst::Look;
    // Effects: short bursts of sparks, sparkles, droplets and confetti, and a camera-flash glare.
    eng::Object& hitFx = MakeEffect(
        scene, kHitEffect, {{Look::Spark, 16, 3.2f, 70.0f, 6.0f, 0.5f, 0.08f, {{1.0f, 0.6f, 0.15f, 1.0f}, kWhiteGlow}}}, 11);
    eng::Object& pickupFx = MakeEffect(
        scene, kPickupEffect, {{Look::Sparkle, 12, 1.6f, 80.0f, 0.5f, 0.55f, 0.16f, {kGold, kWhiteGlow}}}, 23);
    lib.Add(kHitEffect, hitFx);
    lib.Add(kPickupEffect, pickupFx);
    lib.Add(kExplosionEffect, MakeEffect(scene, kExplosionEffect,
                                         {{Look::Spark, 28, 4.0f, 90.0f, 5.0f, 0.7f, 0.1f, {{1.0f, 0.45f, 0.1f, 1.0f}, kGold}},
                                          {Look::Glare, 1, 0.0f, 0.0f, 0.0f, 0.25f, 1.4f, {{1.0f, 0.8f, 0.5f, 1.0f}}}},
                                         37));
    lib.Add(kWaterSplashEffect,
            MakeEffect(scene, kWaterSplashEffect,
                       {{Look::Droplet, 30, 3.2f, 35.0f, 9.0f, 0.8f, 0.07f, {{0.55f, 0.8f, 1.0f, 0.85f}, {0.85f, 0.95f, 1.0f, 0.85f}}}},
                       41));
    lib.Add(kSuccessEffect, MakeEffect(scene, kSuccessEffect,
                                       {{Look::Sparkle, 18, 2.2f, 60.0f, 1.0f, 0.8f, 0.18f, kParty},
                                        {Look::Confetti, 14, 2.6f, 45.0f, 3.0f, 1.0f, 0.06f, kParty}},
                                       53));
    lib.Add(kFailEffect, MakeEffect(scene, kFailEffect,
                                    {{Look::Spark, 12, 1.8f, 50.0f, 5.0f, 0.6f, 0.1f, {{1.0f, 0.2f, 0.2f, 1.0f}, {0.5f, 0.1f, 0.1f, 1.0f}}}},
                                    67));
    lib.Add(kPoseEffect, MakeEffect(scene, kPoseEffect,
                                    {{Look::Confetti, 60, 4.5f, 35.0f, 3.0f, 1.6f, 0.09f, kParty},
                                     {Look::Glare, 2, 0.6f, 90.0f, 0.0f, 0.3f, 1.8f, {kWhiteGlow}}},
                                    79));
    lib.Add(kConfettiEffect, MakeEffect(scene, kConfettiEffect, {{Look::Confetti, 45, 4.0f, 30.0f, 3.0f, 1.8f, 0.08f, kParty}}, 89));
    lib.Add(kCatchEffect, MakeEffect(scene, kCatchEffect,
                                     {{Look::Sparkle, 16, 2.0f, 90.0f, 0.8f, 0.7f, 0.15f, {{1.0f, 0.55f, 0.8f, 1.0f}, kWhiteGlow}}}, 83));
    lib.Add(kBadCatchEffect, MakeEffect(scene, kBadCatchEffect,
                                        {{Look::Spark, 14, 2.4f, 80.0f, 5.0f, 0.6f, 0.09f, {{0.45f, 0.75f, 0.25f, 1.0f}, {0.3f, 0.5f, 0.15f, 1.0f}}}},
                                        97));
    // A bouquet to catch, a potted cactus to let go.
    lib.Add(kFlowers, MakeCatchable(scene, kFlowers, "Bouquet", eng::Vector3(0.45f, 0.62f, 0.45f),
                                    eng::Vector4(1.0f, 0.78f, 0.88f, 1.0f)));
    lib.Add(kCactus, MakeCatchable(scene, kCactus, "Cactus", eng::Vector3(0.36f, 0.56f, 0.36f),
                                   eng::Vector4(0.3f, 0.7f, 0.3f, 1.0f)));

    // The floating feedback text: a label that removes itself.
    eng::Object& text = scene.CreateTemplate(kFeedbackText);
    text.AddComponent<Autodestruct>()->destructTime = 1.5f;
    eng::Object& label = scene.CreateTemplateChild("Text", text);
    auto* l = label.AddComponent<eng::Label>();
    l->fontSize = 48.0f;
    l->horizontalAlignment = eng::HorizontalAlignment::Center;
    lib.Add(kFeedbackText, text);

    // The obstacle kinds: a striped barrier, a wooden crate, a row of suitcases; all clear a
    // jump's height.
    lib.Add(kBarrier, MakeObstacle(scene, kBarrier, "Barrier", eng::Vector3(1.0f, 0.45f, 0.25f),
                                   eng::Vector4(0.9f, 0.15f, 0.2f, 1.0f), hitFx, 3));
    lib.Add(kCrate, MakeObstacle(scene, kCrate, "Crate", eng::Vector3(0.6f, 0.5f, 0.6f),
                                 eng::Vector4(0.72f, 0.5f, 0.28f, 1.0f), hitFx, 2));
    lib.Add(kSuitcases, MakeObstacle(scene, kSuitcases, "Suitcases", eng::Vector3(1.1f, 0.4f, 0.35f),
                                     eng::Vector4(0.2f, 0.32f, 0.75f, 1.0f), hitFx, 4));

    // The pickup: a coin in a trigger tagged "Pickup".
    eng::Object& pickup = scene.CreateTemplate(kPickup);
    pickup.SetTag("Pickup");
    auto* sphere = pickup.AddComponent<eng::SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.35f;
    sphere->center = eng::Vector3(0.0f, 0.6f, 0.0f);
    // A gold disc standing on its edge, spinning.
    eng::MeshRenderer& coin = AddMesh(pickup, eng::PrimitiveShape::Mesh, eng::Vector3(0.42f, 0.42f, 0.07f),
                                      eng::Vector3(0.0f, 0.6f, 0.0f), eng::Vector4(1.0f, 0.8f, 0.18f, 1.0f));
    coin.meshName = "Coin";
    coin.material.shininess = 0.9f;
    coin.spinSpeed = 200.0f;
    auto* pickupHit = pickup.AddComponent<HitObject>();
    pickupHit->obst = eng::Ref<eng::MeshRenderer>(&coin);
    pickupHit->ps_hitObstacle = eng::Ref<eng::Object>(&pickupFx);
    lib.Add(kPickup, pickup);

    // The invisible volume that offers the trip's catchable; its tag is set where it is placed.
    eng::Object& trigger = scene.CreateTemplate(kCatchableTrigger);
    auto* box = trigger.AddComponent<eng::BoxCollider>();
    box->isTrigger = true;
    box->size = eng::Vector3(1.2f, 2.0f, 1.2f);
    box->center = eng::Vector3(0.0f, 1.0f, 0.0f);
    lib.Add(kCatchableTrigger, trigger);
}
