#include "game/GameRuntime.h"

#include "gesture/Recognizer.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Device.h"
#include "engine/platform/FacebookClient.h"
#include "engine/platform/InAppPurchases.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/PushMessaging.h"
#include "engine/platform/RewardedVideoAds.h"
#include "engine/platform/SocialSignIn.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/EventSystem.h"
#include "online/BackendClient.h"
#include "runway/Layers.h"

namespace {

// Answers handled at the exit may ask for more (which a closed client refuses at once); a few
// rounds see those through.
constexpr int kExitDrainRounds = 8;

}  // namespace

GameRuntime::GameRuntime(const GameRuntimeConfig& config) {
    if (config.seedGiven) eng::Random::SeedShared(config.seed);

    scene_ = std::make_unique<eng::Scene>();
    scene_->time().fixedDeltaTime = config.fixedDeltaTime;
    // A fixed-step run (tests, headless, replays) must not depend on how fast worker threads are:
    // pose recognitions then always answer on the frame after they start.
    Recognizer::SetWaitOnFirstPoll(config.fixedDeltaTime > 0.0f);
    eng::MainThreadQueue* queue = &scene_->mainThread();

    services_ = config.supplied;
    if (!services_.device) {
        device_ = std::make_unique<eng::Device>(config.dataDir);
        services_.device = device_.get();
    }
    if (!services_.preferences) {
        preferences_ = config.preferencesFile.empty() ? eng::PreferenceStore::OpenInMemory()
                                                      : eng::PreferenceStore::Open(config.preferencesFile.string());
        services_.preferences = preferences_.get();
    }
    if (!services_.socialSignIn) {
        socialSignIn_ = std::make_unique<eng::DesktopSocialSignIn>(queue);
        services_.socialSignIn = socialSignIn_.get();
    }
    if (!services_.facebook) {
        facebook_ = std::make_unique<eng::DesktopFacebookClient>(queue);
        services_.facebook = facebook_.get();
    }
    if (!services_.ads) {
        ads_ = std::make_unique<eng::DesktopRewardedVideoAds>(queue, config.ads);
        services_.ads = ads_.get();
    }
    if (!services_.purchases) {
        purchases_ = std::make_unique<eng::DesktopInAppPurchases>(queue, config.store);
        services_.purchases = purchases_.get();
    }
    if (!services_.notifications) {
        notifications_ = std::make_unique<eng::DesktopLocalNotifications>(config.notifications);
        services_.notifications = notifications_.get();
    }
    if (!services_.push) {
        push_ = std::make_unique<eng::DesktopPushMessaging>(queue, config.push);
        services_.push = push_.get();
    }
    if (!services_.backend && config.makeBackend) {
        backend_ = config.makeBackend(*queue);
        services_.backend = backend_.get();
    }

    // Frame phases run their systems in this order: input, then UI events (which read it).
    input_ = std::make_unique<eng::Input>(*scene_);
    events_ = std::make_unique<eng::EventSystem>(*scene_, *input_);
    physics_ = std::make_unique<eng::PhysicsWorld>();
    physics_->IgnoreLayerCollision(layers::kDebris, layers::kPlayer);
    animation_ = std::make_unique<eng::AnimationSystem>();
    audio_ = config.mixer ? std::make_unique<eng::AudioSystem>(*config.mixer) : std::make_unique<eng::AudioSystem>();
    scene_->AddSystem(physics_.get());
    scene_->AddSystem(animation_.get());
    scene_->AddSystem(audio_.get());
}

GameRuntime::~GameRuntime() {
    // The messaging service's thread hands messages to the scene's queue: it stops first.
    if (services_.push) services_.push->Stop();
    // Back-end calls still on their way get the client's bounded wait. Their answers, and the
    // error answers of what the client gives up on, are handed to the game while its objects
    // still exist: a write then settles, or stays kept for the next login, each with its line.
    if (backend_) backend_->Shutdown();
    for (int round = 0; round < kExitDrainRounds && scene_->mainThread().Pending() > 0; ++round)
        scene_->mainThread().Drain();

    // The systems leave first, so nothing steps a half-destroyed scene.
    scene_->RemoveSystem(audio_.get());
    scene_->RemoveSystem(animation_.get());
    scene_->RemoveSystem(physics_.get());
    events_.reset();
    input_.reset();
    // Then every object, while the services the components use (and the queue the back-end
    // answers through) still exist.
    scene_->routines().StopEverything();
    while (!scene_->roots().empty()) scene_->DestroyImmediate(scene_->roots().front().get());
    backend_.reset();
    scene_.reset();
    physics_.reset();
    animation_.reset();
    audio_.reset();
}

void GameRuntime::Step(float realDeltaSeconds) {
    scene_->Step(realDeltaSeconds);
    // The device shows due notifications by itself; the desktop's simulated one is asked.
    if (services_.notifications) services_.notifications->ShowDue();
}

int64_t GameRuntime::frameCount() const { return scene_->time().frameCount; }

double GameRuntime::timeSeconds() const { return scene_->time().time; }
