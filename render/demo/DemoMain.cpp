// Shows the demo scene in a window (or on the offscreen driver), for checking the front
// end by eye and measuring its frame rate.
//   catwalk-render-demo [--width W] [--height H] [--frames N] [--screenshot FILE] [--no-vsync]

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/audio/SoftwareMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "render/FrontEnd.h"
#include "render/demo/DemoScene.h"

// A negative frame count, the default, runs until PumpEvents returns false; 0 skips the loop, yet
// the statistics are printed and a requested screenshot is still attempted. The exit status is 1
// when the front end does not open or a requested screenshot cannot be saved.
int main(int argc, char** argv) {
    CLI::App app{"Catwalk front-end demo"};
    int width = 540, height = 960;
    long long frames = -1;
    std::string screenshot;
    bool noVsync = false, noShadows = false, noAudio = false, noUi = false;
    app.add_option("--width", width, "window width");
    app.add_option("--height", height, "window height");
    app.add_option("--frames", frames, "stop after this many frames");
    app.add_option("--screenshot", screenshot, "write the last frame to this PNG file");
    app.add_flag("--no-vsync", noVsync, "do not wait for the display (measures the frame rate)");
    app.add_flag("--no-shadows", noShadows, "no shadow map");
    app.add_flag("--no-audio", noAudio, "do not open an audio device");
    app.add_flag("--no-ui", noUi, "hide the canvas (measures the 3D alone)");
    CLI11_PARSE(app, argc, argv);

    eng::Log::AddSink(std::make_shared<eng::StreamLogSink>(stderr));
    if (!render::FrontEnd::DisplayAvailable()) eng::Log::Info("demo: no display; using the offscreen driver");
    eng::SoftwareMixer mixer;  // outlives the front end, whose audio thread reads it
    render::FrontEnd fe;
    render::FrontEndOptions options;
    options.width = width;
    options.height = height;
    options.vsync = !noVsync;
    options.shadows = !noShadows;
    options.title = "Catwalk front-end demo";
    if (!fe.Open(options)) return 1;
    if (!noAudio) fe.OpenAudio(mixer);

    auto demo = render::BuildDemoScene(fe.width(), fe.height());
    if (noUi) demo->canvas->SetActive(false);
    fe.onFocusChanged += [](bool f) { eng::Log::Info(eng::Cat("demo: focus ", f)); };
    fe.onPauseChanged += [](bool p) { eng::Log::Info(eng::Cat("demo: paused ", p)); };

    using Clock = std::chrono::steady_clock;
    // Read only after the scene is built, so that setup time counts neither in the first time step
    // nor in the reported frame rate.
    auto last = Clock::now();
    const auto start = last;
    long long n = 0;
    while (frames < 0 || n < frames) {
        if (!fe.PumpEvents(demo->input)) break;
        const auto now = Clock::now();
        // With a frame limit each step is exactly 1/60 s however long the frame really took, so
        // --frames 120 leaves the demo clock at about 2 s on a slow or a fast machine, and
        // screenshots of the same frame count show the same moment. Without a limit the motion
        // follows real time.
        const float dt = frames >= 0 ? 1.0f / 60.0f : std::chrono::duration<float>(now - last).count();
        last = now;
        demo->Step(dt);
        fe.Render(demo->scene);
        ++n;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%lld frames in %.2f s: %.1f fps at %dx%d (%s, %s)\n", n, seconds, seconds > 0 ? double(n) / seconds : 0.0,
                fe.width(), fe.height(), fe.videoDriver().c_str(), fe.glDescription().c_str());
    // The && binds before the ?:, so without --screenshot nothing is saved and the result is 0.
    return !screenshot.empty() && !fe.SaveScreenshot(screenshot) ? 1 : 0;
}
