#pragma once
// The real main scene, headless, for tests: an in-memory preference store (or one the test
// shares between fixtures), fixed 1/60 s frames, a fixed seed, every log line captured, and no
// back-end unless the test gives one. The first frame has not run yet when the constructor
// returns, so a test can adjust the scene before the game's start-up.

#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/GameController.h"
#include "game/GameRuntime.h"
#include "game/MainScene.h"

namespace eng {
class Device;
class Input;
class MainThreadQueue;
class PreferenceStore;
class Scene;
}  // namespace eng

class BackendClient;
class PlayerController;

// The scene tests get unless they ask for more: London's content levels only, so the other
// locations start empty for the test runways laid there.
inline MainSceneConfig LondonLevelsOnly() {
    MainSceneConfig config;
    config.loadLevels = {true, false, false, false};
    return config;
}

struct GameFixtureOptions {
    uint64_t seed = 12345;
    // A store shared with other fixtures (not owned); null: a fresh store in memory.
    eng::PreferenceStore* preferences = nullptr;
    // A device the test keeps (not owned); null: the fixture's own.
    eng::Device* device = nullptr;
    // A messaging service the test keeps (not owned); null: the desktop's, with the settings below.
    eng::PushMessaging* pushService = nullptr;
    // The back-end client (a scripted one, or the local back-end); null: none.
    std::function<std::unique_ptr<BackendClient>(eng::MainThreadQueue&)> makeBackend;
    MainSceneConfig scene = LondonLevelsOnly();
    // The desktop's outside services as the runtime makes them (the test store's signer and card,
    // the video length, kept notifications, the messaging service's token file and inbox).
    eng::TestStoreSettings store;
    eng::DesktopAdSettings ads;
    eng::DesktopNotificationSettings notifications;
    eng::DesktopPushSettings push;
};

class GameFixture {
public:
    explicit GameFixture(GameFixtureOptions options = GameFixtureOptions());
    ~GameFixture();
    GameFixture(const GameFixture&) = delete;
    GameFixture& operator=(const GameFixture&) = delete;

    GameRuntime& runtime() { return *runtime_; }
    eng::Scene& scene();
    eng::Input& input();
    eng::LogCapture& log() { return *log_; }
    eng::PreferenceStore& preferences();
    const MainScene& main() const { return main_; }
    GameController& gc() { return *main_.gameCont; }
    PlayerController& runner() { return *main_.playerCont; }

    void Step(int frames = 1);
    // Steps until pred holds (checked before each frame); false when maxFrames passed first.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames);
    // Starts a run of a level (level set-up and level start, or the runner directly where
    // those are not there yet); runs the first two frames first when they have not run, so the
    // popups of the start-up have come (and are answered, as a player would).
    bool StartRun(GameController::Locations location, int32_t level);

    // Touches through the real input path (screen pixels, y up), stepping the frames they take.
    void Swipe(eng::Vector2 from, eng::Vector2 to, int moveFrames = 3);
    void Tap(eng::Vector2 at);

private:
    eng::ScopedLogCapture log_;
    std::unique_ptr<GameRuntime> runtime_;
    MainScene main_;
};
