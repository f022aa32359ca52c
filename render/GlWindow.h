#pragma once
// The SDL window and its OpenGL 3.3 core context.

#include <string>

struct SDL_Window;

namespace render {

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Catwalk";
    bool fullscreen = false;
    bool vsync = true;
    bool allowOffscreen = true;
};

class GlWindow {
public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // A display exists (DISPLAY or WAYLAND_DISPLAY) or SDL's offscreen driver was asked for
    // (SDL_VIDEODRIVER=offscreen).
    static bool DisplayAvailable();

    // Logs why and returns false when no window or context can be made.
    bool Open(const WindowOptions& options);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
    void Swap();
    // Makes this window's context the current one (several windows may be open at once).
    void MakeCurrent() const;
    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    unsigned int windowId() const;
    SDL_Window* sdl() const { return window_; }
    const std::string& videoDriver() const { return driver_; }
    const std::string& glDescription() const { return glDescription_; }
    // Bits of the window's own depth and stencil buffers (0: none).
    int depthBits() const;
    int stencilBits() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool startedVideo_ = false;
    bool fullscreen_ = false;
    std::string driver_;
    std::string glDescription_;
};

}  // namespace render
