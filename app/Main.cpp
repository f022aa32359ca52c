// catwalk: the game. Desktop window when a display exists, otherwise headless.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/BackendSetup.h"
#include "app/ContentCheck.h"
#ifdef CATWALK_HAS_FRONTEND
#include "app/DesktopRun.h"
#endif
#include "app/Options.h"
#include "app/Replay.h"
#include "app/Tours.h"
#include "bot/AutoPlayer.h"
#include "bot/RunStart.h"
#include "bot/StoreTour.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/scene/Scene.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Device.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Resources.h"
#include "engine/core/Culture.h"
#include "engine/core/DateTime.h"
#include "engine/input/Input.h"
#include "game/GameRuntime.h"
#include "game/GameController.h"
#include "game/MainScene.h"
#include "runway/PlayerController.h"
#include "online/BackendClient.h"

namespace {

void PrintSession(const SessionResult& session) {
    for (const SessionLevelResult& level : session.levels) {
        std::printf("%s\n%s\n  %s\n", SummaryLine(level.run).c_str(), ScoreLine(level).c_str(),
                    CurtainLine(level.curtain).c_str());
        if (level.bonusLevel) std::printf("  (bonus level)\n");
    }
    if (session.completed) std::printf("%s\n", ResultLine(session.result).c_str());
    std::fflush(stdout);
}

constexpr int kStoppedAsAsked = 0;  // --frames ran out: the run did what it was asked
constexpr double kMaxSecondsPerLevel = 300.0;

// The locations before `target` that are not complete yet, played in order as a player must
// (a location opens when the one before it is complete). `why` names what they open. The exit
// code to stop with, or nullopt to go on.
std::optional<int> CompleteLocationsBefore(GameRuntime& runtime, const MainScene& scene, int32_t target,
                                           const std::string& why) {
    using Loc = GameController::Locations;
    GameController& gc = *scene.gameCont;
    while (gc.playerData.lastLocationCompleted + 1 < target) {
        const int32_t next = gc.playerData.lastLocationCompleted + 1;
        if (next < 0 || next >= static_cast<int32_t>(GameController::kLocationCount)) break;
        std::printf("autoplay: %s is locked; playing %s first\n", why.c_str(), ToString(static_cast<Loc>(next)));
        const SessionResult session = PlayLocationSession(runtime, scene, static_cast<Loc>(next), kMaxSecondsPerLevel);
        PrintSession(session);
        if (session.stoppedAtFrameLimit) return kStoppedAsAsked;
        if (!session.completed) {
            std::printf("autoplay: %s was not completed, %s stays locked\n", ToString(static_cast<Loc>(next)), why.c_str());
            return 2;
        }
    }
    return std::nullopt;
}

// The whole-location and World Tour sessions of the headless bot; the exit code.
int RunAutoplaySessions(GameRuntime& runtime, const MainScene& scene, const AppOptions& opt) {
    using Loc = GameController::Locations;
    if (!OpenLevelSelect(runtime, scene)) {
        if (FrameLimit::Reached(runtime)) return kStoppedAsAsked;
        std::printf("autoplay: the level-select screen did not show\n");
        return 2;
    }
    if (!opt.location.empty()) {
        Loc location = Loc::LONDON;
        for (size_t i = 0; i < GameController::kLocationCount; ++i)
            if (opt.location == ToString(static_cast<Loc>(i))) location = static_cast<Loc>(i);
        if (auto code = CompleteLocationsBefore(runtime, scene, static_cast<int32_t>(location), opt.location))
            return *code;
        const SessionResult session = PlayLocationSession(runtime, scene, location, kMaxSecondsPerLevel);
        PrintSession(session);
        if (session.stoppedAtFrameLimit) return kStoppedAsAsked;
        if (!session.completed) {
            std::printf("autoplay: %s was not completed\n", opt.location.c_str());
            return 2;
        }
        if (!opt.worldTour) return 0;
    }
    // World Tour opens once every location is complete: the bot plays the ones still to do.
    GameController& gc = *scene.gameCont;
    if (!gc.playerData.worldTourUnlocked) {
        if (auto code = CompleteLocationsBefore(runtime, scene, static_cast<int32_t>(GameController::kLocationCount),
                                                "World Tour"))
            return *code;
    }
    const SessionResult tour = PlayWorldTourSession(runtime, scene, opt.worldTourLevels, kMaxSecondsPerLevel);
    PrintSession(tour);
    std::string speeds;
    for (const SessionLevelResult& level : tour.levels)
        speeds += (speeds.empty() ? "" : ", ") + eng::Culture::F(level.gameSpeed, 1);
    std::printf("worldtour: %zu levels at speeds %s\n", tour.levels.size(), speeds.c_str());
    if (tour.stoppedAtFrameLimit) return kStoppedAsAsked;
    return tour.completed ? 0 : 2;
}

// Says that a bot session stopped because --frames ran out (its exit code is then 0).
void ReportFrameLimit(const GameRuntime& runtime) {
    if (!FrameLimit::Reached(runtime)) return;
    std::printf("autoplay: stopped after %lld frames, as --frames asked\n", static_cast<long long>(runtime.frameCount()));
    std::fflush(stdout);
}

// A screenshot was asked for but no picture can be drawn: one line, and a failure exit.
int NoScreenshot(const std::string& file) {
    std::fprintf(stderr, "catwalk: cannot write the screenshot %s: no OpenGL 3.3 context could be made, not even offscreen\n",
                 file.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions opt;
    if (auto code = ParseOptions(argc, argv, opt)) return *code;

    const std::filesystem::path contentDir = opt.contentDir.empty() ? std::filesystem::path(CATWALK_DEFAULT_CONTENT_DIR)
                                                                    : std::filesystem::path(opt.contentDir);
    const bool embeddedBackend = !opt.offline && opt.backendUrl.empty() && opt.replayFile.empty();
    if (auto problem = ContentProblem(contentDir, embeddedBackend)) {
        std::fprintf(stderr, "catwalk: %s\n", problem->c_str());
        return 1;
    }
#ifndef CATWALK_HAS_FRONTEND
    if (!opt.screenshot.empty()) {
        std::fprintf(stderr, "catwalk: --screenshot needs the desktop front end, which this build leaves out\n");
        return 1;
    }
#endif

    auto preparedDir = eng::PrepareDataDirectory(opt.dataDir);
    if (!preparedDir) {
        std::fprintf(stderr, "catwalk: cannot create the data directory %s\n",
                     eng::ResolveDataDirectory(opt.dataDir).c_str());
        return 1;
    }
    const std::string dataDir = preparedDir->string();
    auto fileSink = std::make_shared<eng::FileLogSink>(dataDir + "/catwalk.log", true, eng::FileLogSink::kGameLog);
    if (!fileSink->IsOpen()) std::fprintf(stderr, "catwalk: cannot write %s/catwalk.log\n", dataDir.c_str());
    eng::Log::AddSink(fileSink);
    eng::Log::AddSink(std::make_shared<eng::StreamLogSink>(stderr, eng::LogLevel::Error));
    if (opt.logFile == "-") {
        eng::Log::AddSink(std::make_shared<eng::StreamLogSink>(stdout, eng::LogLevel::Info));
    } else if (!opt.logFile.empty()) {
        auto extra = std::make_shared<eng::FileLogSink>(opt.logFile, /*withTimestamps=*/false);
        if (!extra->IsOpen()) std::fprintf(stderr, "catwalk: cannot write %s\n", opt.logFile.c_str());
        eng::Log::AddSink(extra);
    }

    // A replay brings its own seed, clock and frame time, and starts from the saved state it
    // recorded; a recording runs at a fixed frame time so it can be played back exactly.
    std::optional<ReplayPlayer> replay;
    if (!opt.replayFile.empty()) {
        std::string error;
        auto loaded = LoadReplay(opt.replayFile, error);
        if (!loaded) {
            std::fprintf(stderr, "catwalk: the replay cannot be used: %s\n", error.c_str());
            eng::Log::Error(eng::Cat("Replay refused: ", error));
            return 1;
        }
        replay.emplace(std::move(*loaded));
        opt.seed = replay->replay().header.seed;
        opt.seedGiven = true;
        opt.autoplay = false;
        if (opt.backendUrl.empty()) opt.offline = true;  // nothing outside the file changes the run
    }
    const bool fixedStep = replay.has_value() || !opt.recordFile.empty();

    uint64_t seed = opt.seedGiven ? opt.seed
                                  : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    eng::Random::SeedShared(seed);
    const eng::DateTime startTime =
        replay ? replay->replay().header.start : eng::DateTime::UtcNow().WithKind(eng::DateTimeKind::Utc);
    eng::Log::Info(eng::Cat("catwalk starting, data directory ", dataDir, ", seed ", seed));

    eng::Resources::SetRoot(contentDir);
    // A window when one can be opened (a screenshot may use the offscreen driver); otherwise the
    // play command still plays: a headless autoplay game.
    bool windowed = false;
#ifdef CATWALK_HAS_FRONTEND
    // A screenshot is drawn on SDL's offscreen driver when no window is wanted or possible.
    if (!opt.screenshot.empty() && (opt.headless || !DesktopAvailable())) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    windowed = !opt.screenshot.empty() || (!opt.headless && DesktopAvailable());
#else
    if (!opt.headless) eng::Log::Info("catwalk: no desktop front end in this build, running headless");
#endif
    if (!windowed && !opt.headless && !opt.autoplay && opt.frames < 0) {
        eng::Log::Info("catwalk: no display, playing a headless autoplay game");
        std::printf("catwalk: no display found, the bot plays a headless game (see catwalk --help)\n");
        opt.autoplay = true;
    }

    GameRuntimeConfig config;
    const float frameTime = replay ? replay->replay().header.frameTime : 1.0f / 60.0f;
    // The bot's session counts in fixed frames, in a window too.
    config.fixedDeltaTime = (windowed && !fixedStep && !opt.autoplay) ? 0.0f : frameTime;
    eng::SoftwareMixer mixer;  // before the runtime: the audio thread reads it until the window closes
    eng::DesktopNotifier notifier;  // before the runtime, which shows notifications through it
    if (windowed) config.mixer = &mixer;
    config.dataDir = *preparedDir;
    if (!replay) config.preferencesFile = *preparedDir / "preferences.db";
    const std::filesystem::path dataPath = *preparedDir;
    std::string backendError;
    const std::unique_ptr<BackendChoice> backendChoice = ChooseBackend(opt, dataPath, contentDir, backendError);
    if (!backendChoice) {
        std::fprintf(stderr, "catwalk: %s\n", backendError.c_str());
        return 1;
    }
    config.makeBackend = [&backendChoice](eng::MainThreadQueue& queue) { return backendChoice->MakeClient(queue); };
    // The desktop's outside services: the test store, the video network, notifications, push.
    config.store.packageName = kGamePackageName;
    config.store.sign = backendChoice->ReceiptSigner();
    config.store.card = opt.storeCardDeclines ? eng::TestStoreSettings::Card::Declines : eng::TestStoreSettings::Card::Approves;
    config.ads.videoSeconds = opt.adVideoSeconds;
    config.ads.videosReady = opt.adVideosReady;
    config.notifications.storeFile = dataPath / "notifications.json";
    config.notifications.show = [&notifier](const eng::LocalNotification& n, const eng::NotificationChannel* c) {
        return notifier.Show(n, c);
    };
    config.push.tokenFile = dataPath / "push_token";
    // A recorded or replayed run takes nothing from outside that the recording does not hold.
    if (!fixedStep) config.push.inbox = backendChoice->pushInbox();

    GameRuntime runtime(config);
    if (fixedStep) {
        // The game's clock is the start time plus the game time, so date rules see the same times.
        const int64_t startTicks = startTime.Ticks();
        eng::Clock::SetSource([startTicks, &runtime] {
            return startTicks + static_cast<int64_t>(runtime.timeSeconds() * eng::DateTime::TicksPerSecond);
        });
    }
    eng::PreferenceStore* prefs = runtime.services().preferences;
    if (replay && prefs) {
        for (const auto& [key, value] : replay->replay().header.preferences) {
            if (const auto* i = std::get_if<int32_t>(&value)) prefs->SetInt(key, *i);
            else prefs->SetString(key, std::get<std::string>(value));
        }
    }
    ReplayRecorder recorder;
    if (!opt.recordFile.empty()) {
        ReplayHeader header;
        header.seed = seed;
        header.start = startTime;
        header.frameTime = frameTime;
        if (prefs) {
            for (const std::string& key : prefs->Keys()) {
                if (prefs->KindOf(key) == eng::PreferenceKind::Int) header.preferences.emplace_back(key, prefs->GetInt(key));
                else header.preferences.emplace_back(key, prefs->GetString(key));
            }
        }
        if (!recorder.Open(opt.recordFile, header)) {
            std::fprintf(stderr, "catwalk: cannot write the recording %s\n", opt.recordFile.c_str());
            return 1;
        }
        recorder.Attach(runtime.input());
        eng::Log::Info(eng::Cat("Recording input to ", opt.recordFile));
    }
    MainScene scene = BuildMainScene(runtime);

#ifdef CATWALK_HAS_FRONTEND
    // The bot's session steps the game itself; the window shows each frame it plays.
    std::unique_ptr<DesktopFrames> shownFrames;
    if (windowed) {
        DesktopRunOptions desktop;
        desktop.frames = opt.frames;
        desktop.screenshot = opt.screenshot;
        desktop.width = opt.windowWidth;
        desktop.height = opt.windowHeight;
        if (opt.autoplay) {
            shownFrames = ShowFramesInWindow(runtime, mixer, desktop);  // none: headless after all
            if (!shownFrames && !opt.screenshot.empty()) return NoScreenshot(opt.screenshot);
        } else {
            std::function<bool()> perFrame;
            if (replay) {
                desktop.takeInput = false;  // only the recorded events play
                const int64_t last = opt.frames >= 0 ? opt.frames : replay->replay().LastFrame() + 60;
                perFrame = [&runtime, &replay, last]() {
                    if (runtime.frameCount() >= last) return false;
                    replay->Feed(runtime.input(), runtime.frameCount() + 1);
                    return true;
                };
            }
            const int code = RunDesktop(runtime, mixer, desktop, perFrame);
            if (code >= 0) return code;
            if (!opt.screenshot.empty()) return NoScreenshot(opt.screenshot);
            // No window after all: go on headless.
        }
    }
#endif

    if (opt.autoplay && opt.autoplayMistakes) {
        // The bot the session plays with misses a turn on purpose.
        AutoPlayer* bot = runtime.scene().FindFirstOfType<AutoPlayer>();
        if (!bot) {
            bot = runtime.scene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
            bot->gameCont = eng::Ref<GameController>(scene.gameCont);
            bot->runner = eng::Ref<PlayerController>(scene.playerCont);
        }
        bot->missATurn = true;
    }
    // --frames counts every frame of the bot's whole session.
    std::optional<FrameLimit> frameLimit;
    if (opt.autoplay && opt.frames >= 0) frameLimit.emplace(runtime, opt.frames);
    if (opt.tour == "menus") {
        const int code = RunMenuTour(runtime, scene, opt);
        ReportFrameLimit(runtime);
        eng::Log::Info(eng::Cat("catwalk stopping after ", runtime.frameCount(), " frames"));
        return code;
    }
    if (opt.tour == "store") {
        const StoreTourResult tour = PlayStoreTour(runtime, scene);
        for (const std::string& line : StoreTourLines(tour)) std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        ReportFrameLimit(runtime);
        eng::Log::Info(eng::Cat("catwalk stopping after ", runtime.frameCount(), " frames"));
        return tour.bought || FrameLimit::Reached(runtime) ? 0 : 2;
    }
    if (opt.autoplay && (!opt.location.empty() || opt.worldTour)) {
        const int code = RunAutoplaySessions(runtime, scene, opt);
        ReportFrameLimit(runtime);
        eng::Log::Info(eng::Cat("catwalk stopping after ", runtime.frameCount(), " frames"));
        return code;
    }
    if (opt.autoplay) {
        // London's first three levels, started from the level-select screen as a player does.
        const int32_t lastLevel = 2;
        const auto session =
            PlayAutoplaySession(runtime, scene, GameController::Locations::LONDON, lastLevel, kMaxSecondsPerLevel);
        bool allWon = session.size() == static_cast<size_t>(lastLevel + 1);
        for (const SessionLevelResult& level : session) {
            std::printf("%s\n%s\n  %s\n", SummaryLine(level.run).c_str(), ScoreLine(level).c_str(),
                        CurtainLine(level.curtain).c_str());
            allWon = allWon && level.run.won;
        }
        const bool stopped = FrameLimit::Reached(runtime);
        if (session.empty() && !stopped) std::printf("autoplay: the level-select screen did not show\n");
        std::fflush(stdout);
        ReportFrameLimit(runtime);
        eng::Log::Info(eng::Cat("catwalk stopping after ", runtime.frameCount(), " frames"));
        return allWon || stopped ? 0 : 2;
    }

    if (replay) {
        // Play every recorded frame, then a second more so the last input settles.
        const int64_t frames = opt.frames >= 0 ? opt.frames : replay->replay().LastFrame() + 60;
        eng::Log::Info(eng::Cat("Replaying ", opt.replayFile, ": ", replay->replay().events.size(), " events"));
        for (int64_t i = 0; i < frames; ++i) {
            replay->Feed(runtime.input(), runtime.frameCount() + 1);
            runtime.Step();
        }
        eng::Log::Info(eng::Cat("catwalk stopping after ", frames, " frames"));
        return 0;
    }
    const int64_t frames = opt.frames >= 0 ? opt.frames : 600;
    for (int64_t i = 0; i < frames; ++i) {
        runtime.Step();
        if (runtime.services().device && runtime.services().device->QuitRequested()) break;
    }
    eng::Log::Info(eng::Cat("catwalk stopping after ", frames, " frames"));
    return 0;
}
