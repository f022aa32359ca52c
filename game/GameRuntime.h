#pragma once
// One running game: the scene with its frame systems (input, UI events, physics, animation,
// audio) and the platform services, in an order that tears down safely (systems leave the scene
// before it dies; the scene's objects are gone before the services they used). The program,
// the autoplay bot and the test fixtures each make one and step it a frame at a time.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/platform/InAppPurchases.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/PushMessaging.h"
#include "engine/platform/RewardedVideoAds.h"
#include "game/GameServices.h"

namespace eng {
class AnimationSystem;
class AudioMixer;
class AudioSystem;
class Device;
class EventSystem;
class FacebookClient;
class InAppPurchases;
class Input;
class LocalNotifications;
class MainThreadQueue;
class PhysicsWorld;
class PreferenceStore;
class PushMessaging;
class RewardedVideoAds;
class Scene;
class SocialSignIn;
}  // namespace eng

struct GameRuntimeConfig {
    // > 0: every frame lasts exactly this long (headless runs, tests); 0: real frame times.
    float fixedDeltaTime = 1.0f / 60.0f;
    // Seeds the shared random generator when set.
    bool seedGiven = false;
    uint64_t seed = 0;
    // Holds the device id file; empty keeps the device id in memory.
    std::filesystem::path dataDir;
    // The preference store file; empty keeps the store in memory.
    std::filesystem::path preferencesFile;
    // Makes the back-end client, given the scene's main-thread queue (answers come through it);
    // empty or returning null: no back-end (the game plays offline).
    std::function<std::unique_ptr<BackendClient>(eng::MainThreadQueue&)> makeBackend;
    // Services the caller owns and keeps alive longer than the runtime; each one left null is
    // made here (the desktop's simulated services, the store above).
    GameServices supplied;
    // How the desktop's own services made here behave: the test store (its signer, its card),
    // the rewarded-video network (video length, whether it has videos), the kept notifications
    // and the messaging service (its token file and inbox).
    eng::TestStoreSettings store;
    eng::DesktopAdSettings ads;
    eng::DesktopNotificationSettings notifications;
    eng::DesktopPushSettings push;
    // Where the audio system mixes to; null: a mixer that only advances playing positions.
    eng::AudioMixer* mixer = nullptr;
};

class GameRuntime {
public:
    explicit GameRuntime(const GameRuntimeConfig& config = GameRuntimeConfig());
    // Shuts the back-end client it made down (a bounded wait for calls on their way) and hands
    // the answers to the game before anything is torn down.
    ~GameRuntime();
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    eng::Scene& scene() { return *scene_; }
    eng::Input& input() { return *input_; }
    eng::EventSystem& eventSystem() { return *events_; }
    eng::PhysicsWorld& physics() { return *physics_; }
    eng::AnimationSystem& animation() { return *animation_; }
    eng::AudioSystem& audio() { return *audio_; }
    const GameServices& services() const { return services_; }
    // The scene components keep a pointer to this struct.
    const GameServices* servicesPtr() const { return &services_; }

    // One frame; realDeltaSeconds is ignored with a fixed frame time.
    void Step(float realDeltaSeconds = 0.0f);
    int64_t frameCount() const;
    double timeSeconds() const;

private:
    // Owned services (those the caller did not supply), made before the scene, gone after it.
    std::unique_ptr<eng::Device> device_;
    std::unique_ptr<eng::PreferenceStore> preferences_;
    std::unique_ptr<eng::SocialSignIn> socialSignIn_;
    std::unique_ptr<eng::FacebookClient> facebook_;
    std::unique_ptr<eng::RewardedVideoAds> ads_;
    std::unique_ptr<eng::InAppPurchases> purchases_;
    std::unique_ptr<eng::LocalNotifications> notifications_;
    std::unique_ptr<eng::PushMessaging> push_;
    std::unique_ptr<BackendClient> backend_;
    GameServices services_;

    std::unique_ptr<eng::Scene> scene_;
    std::unique_ptr<eng::Input> input_;
    std::unique_ptr<eng::EventSystem> events_;
    std::unique_ptr<eng::PhysicsWorld> physics_;
    std::unique_ptr<eng::AnimationSystem> animation_;
    std::unique_ptr<eng::AudioSystem> audio_;
};
