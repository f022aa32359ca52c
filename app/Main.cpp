// catwalk: the game. Desktop window when a display exists, otherwise headless.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/BackendSetup.h"
#ifdef CATWALK_HAS_FRONTEND
#include "app/DesktopRun.h"
#endif
#include "app/Options.h"
#include "bot/AutoPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/scene/Scene.h"
#include "engine/platform/DataDirectory.h"
#include "engine/storage/Resources.h"
#include "game/GameRuntime.h"
#include "game/GameController.h"
#include "game/MainScene.h"
#include "runway/PlayerController.h"
#include "online/BackendClient.h"

int main(int argc, char** argv) {
    AppOptions opt;
    if (auto code = ParseOptions(argc, argv, opt)) return *code;

    auto preparedDir = eng::PrepareDataDirectory(opt.dataDir);
    if (!preparedDir) {
        std::fprintf(stderr, "catwalk: cannot create the data directory %s\n",
                     eng::ResolveDataDirectory(opt.dataDir).c_str());
        return 1;
    }
    const std::string dataDir = preparedDir->string();
    auto fileSink = std::make_shared<eng::FileLogSink>(dataDir + "/catwalk.log");
    if (!fileSink->IsOpen()) std::fprintf(stderr, "catwalk: cannot write %s/catwalk.log\n", dataDir.c_str());
    eng::Log::AddSink(fileSink);
    eng::Log::AddSink(std::make_shared<eng::StreamLogSink>(stderr, eng::LogLevel::Error));

    uint64_t seed = opt.seedGiven ? opt.seed
                                  : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    eng::Random::SeedShared(seed);
    eng::Log::Info(eng::Cat("catwalk starting, data directory ", dataDir, ", seed ", seed));

    const std::filesystem::path contentDir = opt.contentDir.empty() ? std::filesystem::path(CATWALK_DEFAULT_CONTENT_DIR)
                                                                    : std::filesystem::path(opt.contentDir);
    eng::Resources::SetRoot(contentDir);
    // A window when one can be opened (a screenshot may use the offscreen driver); otherwise the
    // play command still plays: a headless autoplay game.
    bool windowed = false;
#ifdef CATWALK_HAS_FRONTEND
    windowed = !opt.headless && (DesktopAvailable() || !opt.screenshot.empty());
#else
    if (!opt.headless) eng::Log::Info("catwalk: no desktop front end in this build, running headless");
#endif
    if (!windowed && !opt.headless && !opt.autoplay && opt.frames < 0) {
        eng::Log::Info("catwalk: no display, playing a headless autoplay game");
        std::printf("catwalk: no display found, the bot plays a headless game (see catwalk --help)\n");
        opt.autoplay = true;
    }

    GameRuntimeConfig config;
    config.fixedDeltaTime = windowed ? 0.0f : 1.0f / 60.0f;
    eng::SoftwareMixer mixer;  // before the runtime: the audio thread reads it until the window closes
    if (windowed) config.mixer = &mixer;
    config.dataDir = *preparedDir;
    config.preferencesFile = *preparedDir / "preferences.db";
    const std::filesystem::path dataPath = *preparedDir;
    config.makeBackend = [&opt, dataPath, contentDir](eng::MainThreadQueue& queue) {
        return CreateBackendClient(opt, dataPath, contentDir, queue);
    };

    GameRuntime runtime(config);
    MainScene scene = BuildMainScene(runtime);

#ifdef CATWALK_HAS_FRONTEND
    if (windowed) {
        DesktopRunOptions desktop;
        desktop.frames = opt.frames;
        desktop.screenshot = opt.screenshot;
        std::function<bool()> perFrame;
        AutoPlayer* bot = nullptr;
        if (opt.autoplay) {
            bot = runtime.scene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
            bot->gameCont = eng::Ref<GameController>(scene.gameCont);
            bot->runner = eng::Ref<PlayerController>(scene.playerCont);
            bool started = false;
            perFrame = [&runtime, bot, &started]() {
                if (!started && runtime.frameCount() > 0) {
                    started = true;
                    return bot->StartLevel(GameController::Locations::LONDON, 0);
                }
                if (started && !bot->playing()) {
                    std::printf("%s\n", SummaryLine(bot->current()).c_str());
                    return false;
                }
                return true;
            };
        }
        const int code = RunDesktop(runtime, mixer, desktop, perFrame);
        if (code >= 0) return code;
        // No window after all: go on headless.
    }
#endif

    if (opt.autoplay) {
        const double limit = opt.frames >= 0 ? static_cast<double>(opt.frames) / 60.0 : 300.0;
        const AutoPlayResult result = PlayLevelWithBot(runtime, scene, GameController::Locations::LONDON, 0, limit);
        std::printf("%s\n", SummaryLine(result).c_str());
        std::fflush(stdout);
        eng::Log::Info(eng::Cat("catwalk stopping after ", runtime.frameCount(), " frames"));
        return result.won ? 0 : 2;
    }

    const int64_t frames = opt.frames >= 0 ? opt.frames : 600;
    for (int64_t i = 0; i < frames; ++i) runtime.Step();
    eng::Log::Info(eng::Cat("catwalk stopping after ", frames, " frames"));
    return 0;
}
