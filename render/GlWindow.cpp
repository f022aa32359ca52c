/*
 * Starts SDL video, makes a window with a double-buffered OpenGL 3.3 core context and takes them
 * down again. Open closes whatever was open before, then works in a fixed order: driver, SDL
 * start, context attributes, window, context, version check. A failure after SDL has started goes
 * through Close, which releases just what exists so far. Without a window the sizes read as 0 and
 * the swap and fullscreen calls do nothing.
 */
#include "render/GlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace render {

namespace {

// A variable set to an empty string counts as not set.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool OffscreenRequested() {
    const char* v = std::getenv("SDL_VIDEODRIVER");
    return v && std::strcmp(v, "offscreen") == 0;
}

}  // namespace

GlWindow::~GlWindow() { Close(); }

bool GlWindow::DisplayAvailable() { return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || OffscreenRequested(); }

bool GlWindow::Open(const WindowOptions& options) {
    Close();
    if (!DisplayAvailable()) {
        if (!options.allowOffscreen) {
            eng::Log::Error("GlWindow: no display (DISPLAY, WAYLAND_DISPLAY) and the offscreen driver is not allowed");
            return false;
        }
        // SDL picks its driver when video starts, so the hint has to be set before the call below.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        eng::Log::Error(eng::Cat("GlWindow: SDL video did not start: ", SDL_GetError()));
        return false;
    }
    // SDL counts the starts of a subsystem; this flag makes Close give back exactly one, so other
    // open windows keep theirs.
    startedVideo_ = true;
    driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";

    // These attributes apply to windows and contexts created afterwards, so they have to stay
    // ahead of SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // the shadows keep to the floors with it
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A width or height of zero or less falls back to the default, 540 or 960.
    const int w = options.width > 0 ? options.width : 540, h = options.height > 0 ? options.height : 960;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        eng::Log::Error(eng::Cat("GlWindow: no window (", driver_, "): ", SDL_GetError()));
        Close();
        return false;
    }
    fullscreen_ = options.fullscreen;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        eng::Log::Error(eng::Cat("GlWindow: no OpenGL 3.3 core context (", driver_, "): ", SDL_GetError()));
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The version is major * 10 + minor, so 3.3 reads as 33 and 4.5 as 45. It is asked of the
    // current context, hence after SDL_GL_MakeCurrent.
    if (epoxy_gl_version() < 33) {
        eng::Log::Error(eng::Cat("GlWindow: OpenGL 3.3 is needed, the driver gives ", epoxy_gl_version() / 10, ".",
                                 epoxy_gl_version() % 10));
        Close();
        return false;
    }
    // The swap interval belongs to the current context. A refusal is not fatal, and it is
    // mentioned only when vsync was wanted.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        eng::Log::Info("GlWindow: vsync is not available; frames are not paced");
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    glDescription_ = eng::Cat(version ? version : "?", " (", renderer ? renderer : "?", ")");
    return true;
}

// Goes backwards through what Open made: the context before its window, and SDL video last.
// Clearing each member makes a second call harmless, which matters as Open, its failure paths and
// the destructor all come here.
void GlWindow::Close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (startedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    startedVideo_ = false;
}

void GlWindow::DrawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlWindow::WindowSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GetWindowSize(window_, &width, &height);
}

void GlWindow::MakeCurrent() const {
    // GL calls go to the thread's current context; the switch is skipped when that is already this
    // one.
    if (window_ && context_ && SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void GlWindow::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void GlWindow::SetFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        eng::Log::Warning(eng::Cat("GlWindow: cannot switch fullscreen: ", SDL_GetError()));
        return;
    }
    // Updated only after SDL agreed, so a refused switch can be tried again.
    fullscreen_ = on;
}

unsigned int GlWindow::windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

int GlWindow::depthBits() const {
    int bits = 0;
    // SDL answers for the context that is current, so with several windows open MakeCurrent comes
    // first.
    if (!context_ || SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &bits) != 0) return 0;
    return bits;
}

int GlWindow::stencilBits() const {
    int bits = 0;
    if (!context_ || SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &bits) != 0) return 0;
    return bits;
}

}  // namespace render
