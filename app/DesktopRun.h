#pragma once
// The windowed game: SDL window, OpenGL drawing, sound, mouse/touch/keyboard.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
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
    bool takeInput = true;    // the mouse, touches and keys reach the game (false: a replay plays)
    int width = 540;          // window size in screen coordinates
    int height = 960;
};

// Whether a window can be opened here (a display, or SDL's offscreen driver requested).
bool DesktopAvailable();

// When the next frame is due: one period after the last deadline, so time lost waking up late
// is made up by the next frame instead of pushing every later one back (frames slip from 60 a
// second to 58 that way). A frame that ran more than a whole period late starts afresh from now.
struct FrameSchedule {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point Next(Clock::time_point lastDeadline, Clock::time_point now, Clock::duration period);
};

// Opens the window and runs frames until it closes (or `frames` ran). `perFrame` runs before
// each Step (a replay feeds its events there); returning false ends the run. Returns the exit
// code, or -1 when no window could be opened (the caller then runs headless).
int RunDesktop(GameRuntime& runtime, eng::SoftwareMixer& mixer, const DesktopRunOptions& options,
               const std::function<bool()>& perFrame = {});

// A window that shows every frame the runtime steps, whoever steps it (the autoplay bot plays
// its whole session through its own loop): drawn at the end of each frame, paced to real time
// on a real display, the screenshot taken after `frames` frames, after which the window closes
// and the game goes on headless. Closing the window ends the program. The game's own input
// does not come from the window; the runtime should run at a fixed frame time.
class DesktopFrames {
public:
    virtual ~DesktopFrames() = default;
    virtual int64_t framesShown() const = 0;
};
// Null (after a log line) when no window could be opened.
std::unique_ptr<DesktopFrames> ShowFramesInWindow(GameRuntime& runtime, eng::SoftwareMixer& mixer,
                                                  const DesktopRunOptions& options);
