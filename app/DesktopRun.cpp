#include "app/DesktopRun.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Device.h"
#include "game/GameRuntime.h"
#include "render/FrontEnd.h"

bool DesktopAvailable() { return render::FrontEnd::DisplayAvailable(); }

int RunDesktop(GameRuntime& runtime, eng::SoftwareMixer& mixer, const DesktopRunOptions& options,
               const std::function<bool()>& perFrame) {
    render::FrontEnd frontEnd;
    render::FrontEndOptions feOptions;
    if (!frontEnd.Open(feOptions)) {
        eng::Log::Warning("Desktop: no window could be opened; running headless");
        return -1;
    }
    if (eng::Device* device = runtime.services().device) {
        frontEnd.onFocusChanged += [device](bool focused) { device->SetFocused(focused); };
        frontEnd.onPauseChanged += [device](bool paused) { device->SetPaused(paused); };
        device->SetFocused(true);
    }
    frontEnd.OpenAudio(mixer);

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int64_t frame = 0;
    while (frontEnd.PumpEvents(runtime.input())) {
        if (perFrame && !perFrame()) break;
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        runtime.Step(options.realTime ? dt : 0.0f);
        frontEnd.Render(runtime.scene());
        if (++frame == options.frames) break;
    }
    if (!options.screenshot.empty()) {
        if (frontEnd.SaveScreenshot(options.screenshot))
            eng::Log::Info(eng::Cat("Desktop: screenshot written to ", options.screenshot));
    }
    eng::Log::Info(eng::Cat("Desktop: window closed after ", frame, " frames"));
    return 0;
}
