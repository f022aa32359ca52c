// Whole frames of the real game as the window loop runs them: the front end's events, one game
// step and the drawing of the scene and its interface, with the bot playing a city from the
// level select (turns, jumps, the pose, the next level's curtain). BM_GameFrame times every
// frame of play; BM_PoseFrame only the pose close-up (the frames in between are stepped, not
// drawn). Arguments: window width, height, shadows on (1) or off (0), city (0 London,
// 1 Los Angeles, 2 New York, 3 Paris). "fps" is frames per second of wall time.
//
// A modest machine is the target: software GL (Mesa's llvmpipe) drawing with two rasteriser
// threads, as LP_NUM_THREADS=2 asks; set LP_NUM_THREADS to measure with another number.
//
//   SDL_VIDEODRIVER=offscreen bench_render_frame          (EGL on Mesa: llvmpipe without a GPU)
//   xvfb-run -a -s '-screen 0 1280x1024x24' bench_render_frame

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "backend/Service.h"
#include "bot/AutoPlayer.h"
#include "bot/RunStart.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "online/LocalBackendClient.h"
#include "render/Backdrops.h"
#include "render/FrontEnd.h"
#include "render/SceneRenderer.h"
#include "runway/PlayerController.h"
#include "tests/support/GameFixture.h"
#include "ui/LevelInfoGUI.h"
#include "ui/LevelSelectGUI.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

using Loc = GameController::Locations;

// The game with the local back-end, every city open, and the bot keeping a run going in one.
class PlayingGame {
public:
    explicit PlayingGame(Loc city, int width, int height) : city_(city) {
        backend::ServiceSettings settings;
        settings.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content" / "backend";
        service_ = std::make_unique<backend::Service>(settings);
        GameFixtureOptions options;
        backend::Service* service = service_.get();
        options.makeBackend = [service](eng::MainThreadQueue& q) -> std::unique_ptr<BackendClient> {
            return std::make_unique<LocalBackendClient>(q, *service);
        };
        options.scene = MainSceneConfig();  // every city's levels
        options.scene.screenWidth = width;
        options.scene.screenHeight = height;
        game_ = std::make_unique<GameFixture>(std::move(options));
        bot_ = game_->scene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
        bot_->gameCont = eng::Ref<GameController>(&game_->gc());
        bot_->runner = eng::Ref<PlayerController>(&game_->runner());
    }

    GameFixture& game() { return *game_; }
    bool playing() const { return bot_->playing(); }

    // Starts the next run the way a player goes on (curtain, wardrobe, level select); false when
    // none could be started.
    bool KeepPlaying() {
        if (bot_->playing()) return true;
        GameRuntime& rt = game_->runtime();
        const MainScene& ms = game_->main();
        for (int tries = 0; tries < 600 && !bot_->playing(); ++tries) {
            AnswerPopups(rt, ms);
            if (ms.wardrobe->object().activeInHierarchy()) {
                PassWardrobe(rt, ms);
            } else if (ms.levelInfo->object().activeInHierarchy() && TapCurtainStart(rt, ms)) {
                bot_->WatchStartedRun(game_->gc().curLocation, game_->gc().curLevel);
            } else if (ms.levelSelect->object().activeInHierarchy()) {
                if (StartFromLevelSelect(rt, ms, city_)) bot_->WatchStartedRun(city_, game_->gc().curLevel);
            } else if (rt.frameCount() < 2 || ms.charSelectMenu->activeInHierarchy()) {
                if (OpenLevelSelect(rt, ms)) {
                    game_->gc().playerData.lastLocationCompleted = 3;  // every city open
                    ms.levelSelect->Refresh();
                }
            } else {
                rt.Step();
            }
        }
        return bot_->playing();
    }

private:
    Loc city_;
    std::unique_ptr<backend::Service> service_;
    std::unique_ptr<GameFixture> game_;
    AutoPlayer* bot_ = nullptr;
};

// The window of a benchmark's arguments; false (after SkipWithError) when none opens here.
bool OpenWindow(benchmark::State& state, render::FrontEnd& fe) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LP_NUM_THREADS", "2", 0);  // read by Mesa when the context is made
    render::FrontEndOptions o;
    o.width = int(state.range(0));
    o.height = int(state.range(1));
    o.shadows = state.range(2) != 0;
    o.vsync = false;
    o.skies = render::CitySkies();
    o.title = "bench_render_frame";
    if (fe.Open(o)) return true;
    state.SkipWithError("no OpenGL 3.3 window here");
    return false;
}

void Report(benchmark::State& state, const render::FrontEnd& fe) {
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(eng::Cat(ToString(Loc(state.range(3))), ", ", fe.videoDriver(), ", ", fe.glDescription(),
                            ", LP_NUM_THREADS=", std::getenv("LP_NUM_THREADS")));
}

void BM_GameFrame(benchmark::State& state) {
    render::FrontEnd fe;
    if (!OpenWindow(state, fe)) return;
    PlayingGame playing(Loc(state.range(3)), int(state.range(0)), int(state.range(1)));
    GameFixture& g = playing.game();
    fe.PumpEvents(g.input());  // the interface is laid out for the window
    if (!playing.KeepPlaying()) {
        state.SkipWithError("the bot could not start a run");
        return;
    }
    eng::Input ignored;  // the window's own events do not reach the bot's game
    for (auto _ : state) {
        if (!playing.playing()) {
            // Between runs: the screens on the way are stepped, not timed.
            state.PauseTiming();
            const bool going = playing.KeepPlaying();
            state.ResumeTiming();
            if (!going) {
                state.SkipWithError("the bot could not start the next run");
                break;
            }
        }
        fe.PumpEvents(ignored);
        g.Step();
        fe.Render(g.scene());
    }
    Report(state, fe);
}

void BM_PoseFrame(benchmark::State& state) {
    render::FrontEnd fe;
    if (!OpenWindow(state, fe)) return;
    PlayingGame playing(Loc(state.range(3)), int(state.range(0)), int(state.range(1)));
    GameFixture& g = playing.game();
    fe.PumpEvents(g.input());
    const PlayerController& pc = g.runner();
    eng::Input ignored;
    for (auto _ : state) {
        if (!pc.waitingForPose) {
            // On to the next close-up, undrawn.
            state.PauseTiming();
            bool going = true;
            for (int frames = 0; going && !pc.waitingForPose; ++frames) {
                going = playing.KeepPlaying() && frames < 60 * 600;
                if (going) g.Step();
            }
            state.ResumeTiming();
            if (!going) {
                state.SkipWithError("the bot reached no pose");
                break;
            }
        }
        fe.PumpEvents(ignored);
        g.Step();
        fe.Render(g.scene());
    }
    Report(state, fe);
}

BENCHMARK(BM_GameFrame)
    ->ArgNames({"w", "h", "shadows", "city"})
    ->Args({1280, 720, 1, 0})
    ->Args({1280, 720, 1, 1})
    ->Args({1280, 720, 1, 2})
    ->Args({1280, 720, 1, 3})
    ->Args({540, 960, 1, 0})
    ->Args({1280, 720, 0, 0})
    ->Args({540, 960, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0)
    ->UseRealTime();

BENCHMARK(BM_PoseFrame)
    ->ArgNames({"w", "h", "shadows", "city"})
    ->Args({1280, 720, 1, 0})
    ->Args({540, 960, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace
