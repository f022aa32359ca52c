// Whole frames of the real game as the window loop runs them: the front end's events, one game
// step and the drawing of the scene and its interface, with the bot playing London from the
// level select (turns, jumps, the pose, the next level's curtain). Arguments: window width,
// height, shadows on (1) or off (0). "fps" is frames per second of wall time.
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

// The game with the local back-end, and the bot keeping a run going.
class PlayingGame {
public:
    PlayingGame() {
        backend::ServiceSettings settings;
        settings.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content" / "backend";
        service_ = std::make_unique<backend::Service>(settings);
        GameFixtureOptions options;
        backend::Service* service = service_.get();
        options.makeBackend = [service](eng::MainThreadQueue& q) -> std::unique_ptr<BackendClient> {
            return std::make_unique<LocalBackendClient>(q, *service);
        };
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
                if (StartFromLevelSelect(rt, ms, Loc::LONDON)) bot_->WatchStartedRun(Loc::LONDON, 0);
            } else if (rt.frameCount() < 2 || ms.charSelectMenu->activeInHierarchy()) {
                OpenLevelSelect(rt, ms);
            } else {
                rt.Step();
            }
        }
        return bot_->playing();
    }

private:
    std::unique_ptr<backend::Service> service_;
    std::unique_ptr<GameFixture> game_;
    AutoPlayer* bot_ = nullptr;
};

void BM_GameFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LP_NUM_THREADS", "2", 0);  // read by Mesa when the context is made
    render::FrontEnd fe;
    render::FrontEndOptions o;
    o.width = int(state.range(0));
    o.height = int(state.range(1));
    o.shadows = state.range(2) != 0;
    o.vsync = false;
    o.skies = render::CitySkies();
    o.title = "bench_render_frame";
    if (!fe.Open(o)) {
        state.SkipWithError("no OpenGL 3.3 window here");
        return;
    }
    PlayingGame playing;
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
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(fe.videoDriver() + ", " + fe.glDescription() + ", LP_NUM_THREADS=" + std::getenv("LP_NUM_THREADS"));
}

BENCHMARK(BM_GameFrame)
    ->ArgNames({"w", "h", "shadows"})
    ->Args({1280, 720, 1})
    ->Args({540, 960, 1})
    ->Args({1280, 720, 0})
    ->Args({540, 960, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0)
    ->UseRealTime();

}  // namespace
