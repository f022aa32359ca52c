// The headless game, stepped at fixed 1/60 s frames as the bot's sessions run it (the local
// back-end in memory, no log sinks):
//   BM_StartUpToMainMenu   the runtime, the main scene and its first frame, in a fresh or a
//                          warm data directory (the preference store's file)
//   BM_OneLevel            London's first level, from the level-select screen to the win
//   BM_LondonAllLevels     every London level, the bonus level and the result screen
//   BM_WorldTourLateLevels ten World Tour levels after all four locations and forty World Tour
//                          levels (the set-up is not timed)
//   BM_HeadlessFrame       single frames of London runs (the screens between runs not timed)
// "us_per_frame" is the mean simulated frame of what was timed.
//
//   bench_headless_game --benchmark_filter=Frame --benchmark_repetitions=5

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "backend/Service.h"
#include "bot/AutoPlayer.h"
#include "bot/RunStart.h"
#include "engine/core/Text.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "game/GameRuntime.h"
#include "game/MainScene.h"
#include "online/LocalBackendClient.h"
#include "runway/PlayerController.h"
#include "ui/LevelInfoGUI.h"
#include "ui/LevelSelectGUI.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

namespace fs = std::filesystem;
using Loc = GameController::Locations;

// The game as `catwalk --headless` makes it, with every location's levels.
class HeadlessGame {
public:
    // Builds the back-end service first, then the runtime with a factory for a client that calls
    // this service directly, and finally the main scene. No frame has run when it returns, so
    // callers have to step the game themselves.
    explicit HeadlessGame(const fs::path& preferencesFile = {}, uint64_t seed = 7) {
        // Set before the runtime and the scene are built, since they load from the content
        // directory.
        eng::Resources::SetRoot(fs::path(CATWALK_SOURCE_DIR) / "content");
        backend::ServiceSettings settings;
        settings.contentDir = fs::path(CATWALK_SOURCE_DIR) / "content" / "backend";
        service_ = std::make_unique<backend::Service>(settings);
        GameRuntimeConfig config;
        config.fixedDeltaTime = 1.0f / 60.0f;
        // The fixed seed together with the fixed frame time lets repeated runs play the same game,
        // so their times can be compared.
        config.seedGiven = true;
        config.seed = seed;
        config.preferencesFile = preferencesFile;
        backend::Service* service = service_.get();
        // The factory captures a plain pointer rather than the owning member; the service stays
        // owned by this object and must outlive every client made here.
        config.makeBackend = [service](eng::MainThreadQueue& q) -> std::unique_ptr<BackendClient> {
            return std::make_unique<LocalBackendClient>(q, *service);
        };
        runtime_ = std::make_unique<GameRuntime>(config);
        scene_ = BuildMainScene(*runtime_);
    }

    GameRuntime& rt() { return *runtime_; }
    const MainScene& ms() const { return scene_; }

private:
    // Members are destroyed in reverse order, so the service goes last, after the runtime whose
    // client refers to it. Reordering these declarations would break that.
    std::unique_ptr<backend::Service> service_;
    std::unique_ptr<GameRuntime> runtime_;
    MainScene scene_;
};

// The process id and the name together keep parallel runs and different benchmarks apart, and
// leftovers are deleted so that the directory starts empty.
fs::path TempDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / eng::Cat("catwalk-bench-", static_cast<int64_t>(::getpid()), "-", name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// For example, 0.5 s over 1,000 frames gives 500 us per frame. With no frames it reports 0 rather
// than dividing by zero.
void PerFrame(benchmark::State& state, double seconds, int64_t frames) {
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["us_per_frame"] = frames > 0 ? seconds * 1e6 / static_cast<double>(frames) : 0.0;
}

double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void BM_StartUpToMainMenu(benchmark::State& state) {
    const bool warm = state.range(0) != 0;
    const fs::path dir = TempDir("startup");
    if (warm) {
        // This game runs one frame and is destroyed at the end of the block, so the preference
        // file exists and is closed again before timing starts.
        HeadlessGame first(dir / "preferences.db");
        first.rt().Step();
    }
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            // A fresh start needs an empty directory on every pass, as the previous pass has left
            // its file behind.
            fs::remove_all(dir);
            fs::create_directories(dir);
            state.ResumeTiming();
        }
        auto game = std::make_unique<HeadlessGame>(dir / "preferences.db");
        // The timed part ends with the first frame, so it covers construction and whatever the
        // scene puts off until it is first stepped.
        game->rt().Step();
        state.PauseTiming();
        // Tearing the game down is kept out of the start-up time, and the file is closed before
        // the next pass opens or deletes it.
        game.reset();
        state.ResumeTiming();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StartUpToMainMenu)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneLevel(benchmark::State& state) {
    double seconds = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<HeadlessGame>();
        // Getting to the level-select screen is set-up, so it happens while the timer is paused
        // and before the frame count is read.
        const bool ready = OpenLevelSelect(game->rt(), game->ms());
        const int64_t before = game->rt().frameCount();
        // A separate clock runs beside the library's timer, because the per-frame counter needs
        // the elapsed seconds inside this function.
        const auto started = std::chrono::steady_clock::now();
        state.ResumeTiming();
        std::vector<SessionLevelResult> levels;
        // If the level-select screen was not reached, the list stays empty and the check below
        // reports the failure.
        if (ready) levels = PlayAutoplaySession(game->rt(), game->ms(), Loc::LONDON, 0);
        state.PauseTiming();
        seconds += SecondsSince(started);
        frames += game->rt().frameCount() - before;
        // A lost level is an error and not a sample, because it would have a different length from
        // a won one.
        if (levels.empty() || !levels.front().run.won) {
            state.SkipWithError("the bot did not win London's first level");
            break;
        }
        game.reset();
        state.ResumeTiming();
    }
    PerFrame(state, seconds, frames);
}
BENCHMARK(BM_OneLevel)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_LondonAllLevels(benchmark::State& state) {
    double seconds = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<HeadlessGame>();
        // Read on a new game before its first frame, so the way through the menus to London is
        // part of both the time and the frame count.
        const int64_t before = game->rt().frameCount();
        const auto started = std::chrono::steady_clock::now();
        state.ResumeTiming();
        const SessionResult session = PlayLocationSession(game->rt(), game->ms(), Loc::LONDON);
        state.PauseTiming();
        seconds += SecondsSince(started);
        frames += game->rt().frameCount() - before;
        // An incomplete session stops the benchmark, since its time would cover only part of
        // London.
        if (!session.completed) {
            state.SkipWithError("the bot did not complete London");
            break;
        }
        game.reset();
        state.ResumeTiming();
    }
    PerFrame(state, seconds, frames);
}
BENCHMARK(BM_LondonAllLevels)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_WorldTourLateLevels(benchmark::State& state) {
    // One game is kept throughout, because the benchmark is about the state left behind by
    // everything played before.
    HeadlessGame game;
    // The locations are played in the order of their enum values, each to completion, before the
    // World Tour starts.
    for (int i = 0; i < static_cast<int>(GameController::kLocationCount); ++i) {
        if (!PlayLocationSession(game.rt(), game.ms(), static_cast<Loc>(i)).completed) {
            state.SkipWithError("the bot could not complete the locations");
            return;
        }
    }
    // Forty levels bring the game to its late state; this and the locations run before the loop
    // and so are not timed.
    if (!PlayWorldTourSession(game.rt(), game.ms(), 40).completed) {
        state.SkipWithError("the bot could not play the first World Tour");
        return;
    }
    double seconds = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        // The frame counter has been running since the set-up, so only the difference belongs to
        // this tour.
        const int64_t before = game.rt().frameCount();
        const auto started = std::chrono::steady_clock::now();
        const SessionResult tour = PlayWorldTourSession(game.rt(), game.ms(), 10);
        seconds += SecondsSince(started);
        frames += game.rt().frameCount() - before;
        if (!tour.completed) {
            state.SkipWithError("the bot could not play the late World Tour");
            break;
        }
    }
    // The number of components in the scene after all this play, given beside the frame time
    // because both can grow during a long session.
    state.counters["components"] = static_cast<double>(game.rt().scene().ComponentCount());
    PerFrame(state, seconds, frames);
}
// One iteration only: a second would continue in the same game and measure a later state than the
// first.
BENCHMARK(BM_WorldTourLateLevels)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The bot keeping London runs going, as a player goes on between them.
class PlayingGame {
public:
    PlayingGame() {
        // The scene owns the bot and this is only a plain pointer to it, valid as long as game_ is
        // alive.
        bot_ = game_.rt().scene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
        bot_->gameCont = eng::Ref<GameController>(game_.ms().gameCont);
        bot_->runner = eng::Ref<PlayerController>(game_.ms().playerCont);
    }
    GameRuntime& rt() { return game_.rt(); }
    bool playing() const { return bot_->playing(); }

    // Moves the game from whatever screen it is on into a started run. Each try clears popups,
    // then takes one action for the screen that is showing, and the loop ends as soon as the bot
    // reports that it is playing.
    bool KeepPlaying() {
        GameRuntime& rt = game_.rt();
        const MainScene& ms = game_.ms();
        // The limit keeps a screen the bot cannot leave from hanging the benchmark. If every try
        // only steps a frame, 600 tries are 10 seconds of game time.
        for (int tries = 0; tries < 600 && !bot_->playing(); ++tries) {
            AnswerPopups(rt, ms);
            if (ms.wardrobe->object().activeInHierarchy()) {
                PassWardrobe(rt, ms);
            } else if (ms.levelInfo->object().activeInHierarchy() && TapCurtainStart(rt, ms)) {
                // The run was started by the tap and not by the bot, so the bot is told which
                // location and level to follow. If the tap does not start it, the remaining
                // screens are tried instead.
                bot_->WatchStartedRun(ms.gameCont->curLocation, ms.gameCont->curLevel);
            } else if (ms.levelSelect->object().activeInHierarchy()) {
                // The bot is told only after the start succeeded; otherwise the next try looks at
                // the screens again.
                if (StartFromLevelSelect(rt, ms, Loc::LONDON)) bot_->WatchStartedRun(Loc::LONDON, 0);
            } else if (rt.frameCount() < 2 || ms.charSelectMenu->activeInHierarchy()) {
                // Covers a new game that has run fewer than two frames, and the character
                // selection.
                OpenLevelSelect(rt, ms);
            } else {
                // No known screen is up, for instance during a transition, so the game gets one
                // frame to move on.
                rt.Step();
            }
        }
        return bot_->playing();
    }

private:
    // Declared before the bot pointer and owns everything that pointer refers to.
    HeadlessGame game_;
    AutoPlayer* bot_ = nullptr;
};

void BM_HeadlessFrame(benchmark::State& state) {
    // The game is created and brought into a run before the loop, so the first timed frame is
    // already a frame of play.
    auto game = std::make_unique<PlayingGame>();
    if (!game->KeepPlaying()) {
        state.SkipWithError("the bot could not start a run");
        return;
    }
    for (auto _ : state) {
        if (!game->playing()) {
            // Between runs (and after London's result screen, a new game): not timed.
            state.PauseTiming();
            bool going = game->KeepPlaying();
            if (!going) {
                // The old game could not be continued, so a new one replaces it. The new game is
                // fully built before the assignment destroys the old one, so both exist for a
                // moment.
                game = std::make_unique<PlayingGame>();
                going = game->KeepPlaying();
            }
            state.ResumeTiming();
            if (!going) {
                state.SkipWithError("the bot could not start the next run");
                break;
            }
        }
        // One iteration is exactly one frame, so the reported time per iteration is the time per
        // frame.
        game->rt().Step();
    }
}
// Single frames are short and vary over a run, so at least two seconds of timed frames are
// collected to cover many of them.
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
