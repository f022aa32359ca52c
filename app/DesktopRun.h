#pragma once
// The windowed game: SDL window, OpenGL drawing, sound, mouse/touch/keyboard.

#include <cstdint>
#include <functional>
#include <string>

class GameRuntime;
struct AppOptions;

namespace eng {
class SoftwareMixer;
}

struct DesktopRunOptions {
    int64_t frames = -1;      // stop after this many frames (< 0: until the window closes)
    std::string screenshot;   // written after the last frame when set
    bool realTime = true;     // real frame times (false: the runtime's fixed frame time)
};

// Whether a window can be opened here (a display, or SDL's offscreen driver requested).
bool DesktopAvailable();

// Opens the window and runs frames until it closes (or `frames` ran). `perFrame` runs before
// each Step (the bot drives input there); returning false ends the run. Returns the exit code,
// or -1 when no window could be opened (the caller then runs headless).
int RunDesktop(GameRuntime& runtime, eng::SoftwareMixer& mixer, const DesktopRunOptions& options,
               const std::function<bool()>& perFrame = {});
