#include "app/DesktopRun.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/audio/SoftwareMixer.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/scene/Scene.h"
#include "game/GameRuntime.h"
#include "render/AudioOut.h"
#include "render/Backdrops.h"
#include "render/FrontEnd.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFramePeriod = std::chrono::microseconds(16667);  // 60 frames a second

// Waits for each frame's deadline in turn (FrameSchedule).
class FramePacer {
public:
    void Wait() {
        const auto now = Clock::now();
        if (deadline_ == Clock::time_point()) deadline_ = now;
        deadline_ = FrameSchedule::Next(deadline_, now, kFramePeriod);
        if (Clock::now() < deadline_) std::this_thread::sleep_until(deadline_);
    }

private:
    Clock::time_point deadline_{};
};

bool OpenWindow(render::FrontEnd& frontEnd, GameRuntime& runtime, eng::SoftwareMixer& mixer,
                const DesktopRunOptions& options) {
    render::FrontEndOptions feOptions;
    feOptions.width = options.width;
    feOptions.height = options.height;
    feOptions.skies = render::CitySkies();
    feOptions.keepFrames = !options.screenshot.empty();  // the last one is written out
    if (!frontEnd.Open(feOptions)) {
        eng::Log::Warning("Desktop: no window could be opened; running headless");
        mixer.SetSilent(true);  // nothing pulls its samples
        return false;
    }
    if (eng::Device* device = runtime.services().device) {
        frontEnd.onFocusChanged += [device](bool focused) { device->SetFocused(focused); };
        frontEnd.onPauseChanged += [device](bool paused) { device->SetPaused(paused); };
        device->SetFocused(true);
    }
    // Nobody hears SDL's dummy driver (chosen when no device opened, or by SDL_AUDIODRIVER): the
    // mixer then keeps the sources' positions but mixes nothing.
    const bool heard = frontEnd.OpenAudio(mixer) && frontEnd.audio().driver() != "dummy";
    mixer.SetSilent(!heard);
    if (!heard) eng::Log::Info("Desktop: no audio device to hear the game; the mixer stays silent");
    return true;
}

void LogFrameRate(int64_t frames, Clock::time_point since) {
    const double seconds = std::chrono::duration<double>(Clock::now() - since).count();
    if (frames <= 0 || seconds <= 0.0) return;
    eng::Log::Info(eng::Cat("Desktop: ", frames, " frames in ", eng::Culture::F(seconds, 1), " s (",
                            eng::Culture::F(double(frames) / seconds, 1), " frames per second)"));
}

void WriteScreenshot(const render::FrontEnd& frontEnd, const std::string& path) {
    if (path.empty()) return;
    if (frontEnd.SaveScreenshot(path)) eng::Log::Info(eng::Cat("Desktop: screenshot written to ", path));
}

// Draws the scene at the end of every frame (after the animation and audio steps).
class WindowFrames : public DesktopFrames, public eng::SceneSystem {
public:
    WindowFrames(GameRuntime& runtime, const DesktopRunOptions& options) : runtime_(runtime), options_(options) {}
    ~WindowFrames() override {
        Finish();
        runtime_.scene().RemoveSystem(this);
    }

    bool Open(eng::SoftwareMixer& mixer) {
        if (!OpenWindow(frontEnd_, runtime_, mixer, options_)) return false;
        // Pacing only helps eyes: an offscreen window is drawn as fast as it goes.
        paced_ = frontEnd_.videoDriver() != "offscreen";
        ignored_.SetScreenSize(frontEnd_.width(), frontEnd_.height());
        // The interface is laid out for the window, so the bot's taps land where it shows them.
        runtime_.input().SetScreenSize(frontEnd_.width(), frontEnd_.height());
        started_ = Clock::now();
        runtime_.scene().AddSystem(this);
        return true;
    }

    int64_t framesShown() const override { return shown_; }

    void Step(eng::Scene& scene, eng::FramePhase phase) override {
        if (phase != eng::FramePhase::Audio || !frontEnd_.isOpen()) return;
        // The window's own events keep it alive; the bot plays the game, so they go nowhere.
        if (!frontEnd_.PumpEvents(ignored_)) {
            eng::Log::Info(eng::Cat("Desktop: window closed after ", shown_, " frames; stopping"));
            LogFrameRate(shown_, started_);
            frontEnd_.Close();
            std::fflush(stdout);
            std::exit(0);
        }
        frontEnd_.Render(scene);
        ++shown_;
        if (paced_) pacer_.Wait();
        if (shown_ == options_.frames) Finish();
    }

private:
    void Finish() {
        if (!frontEnd_.isOpen()) return;
        WriteScreenshot(frontEnd_, options_.screenshot);
        LogFrameRate(shown_, started_);
        eng::Log::Info(eng::Cat("Desktop: window closed after ", shown_, " frames"));
        frontEnd_.Close();
    }

    GameRuntime& runtime_;
    DesktopRunOptions options_;
    render::FrontEnd frontEnd_;
    eng::Input ignored_;
    bool paced_ = false;
    FramePacer pacer_;
    int64_t shown_ = 0;
    Clock::time_point started_;
};

}  // namespace

bool DesktopAvailable() { return render::FrontEnd::DisplayAvailable(); }

FrameSchedule::Clock::time_point FrameSchedule::Next(Clock::time_point lastDeadline, Clock::time_point now,
                                                     Clock::duration period) {
    const Clock::time_point next = lastDeadline + period;
    // Far behind (a stall, a window being dragged): no rush of frames to catch up.
    if (now > next + period) return now;
    return next;
}

int RunDesktop(GameRuntime& runtime, eng::SoftwareMixer& mixer, const DesktopRunOptions& options,
               const std::function<bool()>& perFrame) {
    render::FrontEnd frontEnd;
    if (!OpenWindow(frontEnd, runtime, mixer, options)) return -1;
    // A replay's events are the only input; the window's go nowhere.
    eng::Input ignored;
    eng::Input& input = options.takeInput ? runtime.input() : ignored;

    const auto started = Clock::now();
    auto last = started;
    int64_t frame = 0;
    // An offscreen window is drawn as fast as it goes; a shown one keeps to 60 frames a second
    // even where the swap does not wait for the display (Xvfb).
    const bool paced = frontEnd.videoDriver() != "offscreen";
    FramePacer pacer;
    while (frontEnd.PumpEvents(input)) {
        if (perFrame && !perFrame()) break;
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        runtime.Step(options.realTime ? dt : 0.0f);
        frontEnd.Render(runtime.scene());
        if (++frame == options.frames) break;
        if (const eng::Device* device = runtime.services().device; device && device->QuitRequested()) {
            eng::Log::Info("Desktop: the player quit from the menu");
            break;
        }
        if (paced) pacer.Wait();
    }
    WriteScreenshot(frontEnd, options.screenshot);
    LogFrameRate(frame, started);
    eng::Log::Info(eng::Cat("Desktop: window closed after ", frame, " frames"));
    return 0;
}

std::unique_ptr<DesktopFrames> ShowFramesInWindow(GameRuntime& runtime, eng::SoftwareMixer& mixer,
                                                  const DesktopRunOptions& options) {
    auto frames = std::make_unique<WindowFrames>(runtime, options);
    if (!frames->Open(mixer)) return nullptr;
    return frames;
}
