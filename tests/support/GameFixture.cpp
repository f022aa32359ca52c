/*
 * Builds a complete game runtime from a test's options, lays the main scene in it and then drives
 * it frame by frame. Time moves only through the step calls, so the touch helpers inject a phase
 * and then step to give the game frames in which to react. The scene is built on the runtime, so
 * the runtime has to exist first.
 */
#include "tests/support/GameFixture.h"

#include "bot/AutoPlayer.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "runway/PlayerController.h"

GameFixture::GameFixture(GameFixtureOptions options) {
    eng::Resources::SetRoot(std::filesystem::path(CATWALK_SOURCE_DIR) / "content");
    GameRuntimeConfig config;
    config.fixedDeltaTime = 1.0f / 60.0f;
    config.seedGiven = true;
    config.seed = options.seed;
    config.supplied.preferences = options.preferences;
    config.supplied.device = options.device;
    config.supplied.push = options.pushService;
    config.makeBackend = std::move(options.makeBackend);
    config.store = std::move(options.store);
    config.ads = options.ads;
    config.notifications = std::move(options.notifications);
    config.push = std::move(options.push);
    runtime_ = std::make_unique<GameRuntime>(config);
    main_ = BuildMainScene(*runtime_, options.scene);
}

// Members go in reverse order of declaration: the scene handles, the runtime, then the log
// capture, so lines logged while the runtime shuts down are still captured.
GameFixture::~GameFixture() = default;

eng::Scene& GameFixture::scene() { return runtime_->scene(); }

eng::Input& GameFixture::input() { return runtime_->input(); }

eng::PreferenceStore& GameFixture::preferences() { return *runtime_->services().preferences; }

void GameFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) runtime_->Step();
}

// The check after the loop counts a condition met by the very last frame; with maxFrames 0, pred
// is tested once and no frame runs.
bool GameFixture::StepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        runtime_->Step();
    }
    return pred();
}

bool GameFixture::StartRun(GameController::Locations location, int32_t level) {
    // The start-up's first answers (a failed login's "Offline" popup) come on the second frame; a
    // player answers them before reaching a level, as StartLevelRun does.
    while (runtime_->frameCount() < 2) Step();
    return StartLevelRun(gc(), runner(), location, level);
}

// Takes moveFrames + 2 frames. With the default 3 the finger goes 1/3, 2/3 and then the whole way,
// so it is already at the end point when it lifts; with 0 the loop and its division are skipped.
void GameFixture::Swipe(eng::Vector2 from, eng::Vector2 to, int moveFrames) {
    eng::Input& in = input();
    in.InjectTouch(0, eng::TouchPhase::Began, from);
    Step();
    for (int i = 1; i <= moveFrames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moveFrames);
        in.InjectTouch(0, eng::TouchPhase::Moved, from + (to - from) * t);
        Step();
    }
    in.InjectTouch(0, eng::TouchPhase::Ended, to);
    Step();
}

void GameFixture::Tap(eng::Vector2 at) {
    input().InjectTouch(0, eng::TouchPhase::Began, at);
    input().InjectTouch(0, eng::TouchPhase::Ended, at);
    Step(2);
}
