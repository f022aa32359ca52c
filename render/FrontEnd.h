#pragma once
// The desktop front end: a window with an OpenGL context, drawing of the scene and its UI,
// SDL input turned into engine input, sound output and screenshots. The game does not
// depend on it; the app drives it once per frame (see render/README.md):
//
//   render::FrontEnd fe;
//   if (fe.Open(options)) {
//       fe.onFocusChanged += [&](bool f) { device.SetFocused(f); };
//       fe.onPauseChanged += [&](bool p) { device.SetPaused(p); };
//       fe.OpenAudio(mixer);
//       while (fe.PumpEvents(input)) { scene.Step(dt); fe.Render(scene); }
//   }

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "render/FontFiles.h"
#include "render/SkyRule.h"

namespace eng {
class Input;
class Scene;
class SoftwareMixer;
}  // namespace eng

namespace render {

class AudioOut;
struct SceneRenderStats;

struct FrontEndOptions {
    int width = 540;  // window size in screen coordinates; a 9:16 portrait by default
    int height = 960;
    std::string title = "Catwalk";
    bool fullscreen = false;
    bool vsync = true;
    bool allowOffscreen = true;  // SDL's offscreen driver when there is no display
    bool shadows = true;
    // Keeps every frame for ReadPixels and SaveScreenshot: a shown window is then drawn into a
    // frame of its own and copied to the window (a full-screen copy each frame, dear on a
    // software rasteriser); without it the frame goes straight to the window. A window on
    // SDL's offscreen driver always keeps its frames (nothing else shows them).
    bool keepFrames = false;
    FontFiles fonts;
    // Backdrops for cameras while some object is active (the game's cities: CitySkies()).
    std::vector<SkyRule> skies;
};

class FrontEnd {
public:
    FrontEnd();
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Whether Open can make a window here: a display exists (DISPLAY, WAYLAND_DISPLAY) or
    // the offscreen driver was asked for (SDL_VIDEODRIVER=offscreen).
    static bool DisplayAvailable();

    // False (with the reason in the log) when no window, GL 3.3 context or shader can be
    // made. Labels need the regular font; without it they are not drawn (an error line).
    bool Open(const FrontEndOptions& options);
    void Close();
    bool isOpen() const;

    // Hands this frame's SDL events to the input (mouse as finger 0, touches as fingers 1
    // and up, keys, typed text; positions in drawable pixels, y up), keeps the input's screen size equal
    // to the drawable size, raises the focus and pause events (losing focus also releases
    // every touch and key) and switches fullscreen on F11. False once the window was closed.
    bool PumpEvents(eng::Input& input);
    // Draws the scene's cameras and canvases and shows the frame (on SDL's offscreen driver
    // the frame only stays in its buffer, for ReadPixels and screenshots).
    void Render(const eng::Scene& scene);

    // The last rendered frame: a PNG file, or RGBA rows top first. False before the first
    // Render or when writing fails (with an error line).
    bool SaveScreenshot(const std::string& path) const;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    // Drawable size in pixels (HiDPI windows have more pixels than screen coordinates).
    int width() const;
    int height() const;
    void SetFullscreen(bool on);
    bool fullscreen() const;
    bool minimized() const;
    // Lines of every component that draws a debug overlay (the model's skeleton), over the
    // first camera's picture; F3 switches it.
    void SetDebugOverlay(bool on);
    bool debugOverlay() const;
    std::string glDescription() const;  // "4.5 (Core Profile) Mesa ... (llvmpipe ...)"
    std::string videoDriver() const;    // "x11", "wayland", "offscreen"
    unsigned int windowId() const;      // SDL's id of the window (events name it)
    const SceneRenderStats& sceneStats() const;

    // Sound from the mixer until CloseAudio, Close or destruction (keep the mixer alive).
    bool OpenAudio(eng::SoftwareMixer& mixer);
    void CloseAudio();
    AudioOut& audio();

    eng::Event<bool> onFocusChanged;  // true: focus gained
    eng::Event<bool> onPauseChanged;  // true: minimised or sent to the background

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace render
