/*
 * Joins an SDL window, the scene and UI renderers, text and sound behind one object. Open builds
 * the parts, and then PumpEvents and Render are called in turn: the first translates SDL events
 * into engine input and pause or focus signals, the second draws the scene and then the UI. The
 * flags set in Open decide whether a frame goes straight to the window or into an offscreen
 * target, and only the latter can be read back by ReadPixels and SaveScreenshot. Close swaps the
 * whole Impl for a fresh one, so the getters can still be called on a closed front end.
 */
#include "render/FrontEnd.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextLayout.h"
#include "render/AudioOut.h"
#include "render/GlWindow.h"
#include "render/KeyMap.h"
#include "render/RenderTarget.h"
#include "render/SceneRenderer.h"
#include "render/Sprites.h"
#include "render/TextCache.h"
#include "render/UiRenderer.h"

namespace render {

// The order of the members is part of the design. The UI renderer is given a pointer to `text`, so
// `text` is declared before it and destroyed after it; the window comes first so that it goes
// last.
struct FrontEnd::Impl {
    GlWindow window;
    FrameTarget frame;
    SceneRenderer scene;
    TextCache text;
    UiRenderer ui;
    AudioOut audio;
    // Set by the first finished Render; until then ReadPixels has nothing to return.
    bool rendered = false;
    // Remembers that a pause was raised for minimising, so that it is raised and lifted once each.
    bool minimized = false;
    bool open = false;
    bool shown = true;         // false on SDL's offscreen driver: nobody sees the window
    bool direct = false;       // drawn straight into the window, nothing kept for screenshots
    // Mutable because the const ReadPixels sets it, to log its message once for each opening.
    mutable bool warnedDirect = false;
    bool debugOverlay = false;  // F3: the skeleton (and other debug lines) over the picture
    // Refilled by each Render; kept as a member so that its storage is reused.
    std::vector<eng::DebugLine> lines;
    std::map<SDL_FingerID, int> fingers;  // SDL finger -> engine finger id (1 and up)

    // Returns -1 for an unknown finger unless `create` is set. Such fingers turn up when the map
    // was cleared on focus loss while a touch was still held.
    int FingerFor(SDL_FingerID id, bool create) {
        auto it = fingers.find(id);
        if (it != fingers.end()) return it->second;
        if (!create) return -1;
        // The smallest id not in use, so ids stay small however many touches came before.
        int next = 1;
        while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& kv) { return kv.second == next; })) ++next;
        // With fingers 1, 2 and 3 down, lifting 2 frees its id and the next touch gets 2 again.
        fingers[id] = next;
        return next;
    }
};

FrontEnd::FrontEnd() : impl_(std::make_unique<Impl>()) {}

// Goes through Close so that this window's context is current while the GL objects are deleted.
// The empty Impl that Close leaves is then destroyed as a member.
FrontEnd::~FrontEnd() { Close(); }

bool FrontEnd::DisplayAvailable() { return GlWindow::DisplayAvailable(); }

// Can be called again on an open front end, which starts over. If a step after the window fails,
// Close undoes what was built, so a false result leaves it closed.
bool FrontEnd::Open(const FrontEndOptions& options) {
    Close();
    // Taken only after Close, which replaces the Impl; a reference from before would dangle.
    Impl& m = *impl_;
    WindowOptions w;
    w.width = options.width;
    w.height = options.height;
    w.title = options.title;
    w.fullscreen = options.fullscreen;
    w.vsync = options.vsync;
    w.allowOffscreen = options.allowOffscreen;
    if (!m.window.Open(w)) return false;
    SceneRenderOptions so;
    so.shadows = options.shadows;
    m.scene.SetSkies(options.skies);
    if (!m.scene.Init(so) || !m.ui.Init(&m.text, &SpriteRegistry::Default())) {
        eng::Log::Error("FrontEnd: the renderer did not start");
        Close();
        return false;
    }
    // Labels are left out (with an error line) without fonts; with them, the UI measures text
    // with the fonts it is drawn in.
    if (m.text.Init(options.fonts)) eng::SetUiTextMeasurer(&m.text);
    // Asks SDL for SDL_TEXTINPUT events, which PumpEvents passes on as typed text.
    SDL_StartTextInput();
    int dw = 0, dh = 0;
    m.window.DrawableSize(dw, dh);
    // Nothing shows an offscreen window: the frame stays in its buffer (screenshots read it
    // there), and the copy to the window is left out. A shown window is drawn into directly
    // when its own buffers hold a depth and a stencil.
    m.shown = m.window.videoDriver() != "offscreen";
    // Example: a visible window with 24 depth and 8 stencil bits is drawn into directly, but with
    // keepFrames set, or without a stencil, frames go through the offscreen target.
    m.direct = m.shown && !options.keepFrames && m.window.depthBits() >= 16 && m.window.stencilBits() >= 8;
    if (!m.direct && !m.frame.Resize(dw, dh)) {
        Close();
        return false;
    }
    // Set last, because PumpEvents and Render do nothing until it is true.
    m.open = true;
    eng::Log::Info(eng::Cat("FrontEnd: ", dw, "x", dh, " on ", m.window.videoDriver(), ", OpenGL ",
                            m.window.glDescription(), m.direct ? ", drawn straight to the window" : ""));
    return true;
}

// May be called at any time, also when nothing is open or twice in a row.
void FrontEnd::Close() {
    if (!impl_) return;
    impl_->audio.Close();
    // The measurer is global. It is reset only if it is this object's text cache, which is about
    // to be destroyed; one installed by another front end stays.
    if (&eng::UiTextMeasurer() == &impl_->text) eng::SetUiTextMeasurer(nullptr);
    // Members go in reverse order, so GL objects are deleted before the window's context, in
    // that context (another front end's may be the current one).
    impl_->window.MakeCurrent();
    // The new Impl is built before the old one is deleted. Every flag returns to its default,
    // including the overlay and the record of fingers.
    impl_ = std::make_unique<Impl>();
}

bool FrontEnd::isOpen() const { return impl_->open; }

// Empties SDL's queue and returns false once a quit or close event was among the events, or when
// not open. The remaining events are still handled after a quit.
bool FrontEnd::PumpEvents(eng::Input& input) {
    Impl& m = *impl_;
    if (!m.open) return false;
    int winW = 0, winH = 0, dw = 0, dh = 0;
    m.window.WindowSize(winW, winH);
    m.window.DrawableSize(dw, dh);
    // Mouse positions come in window units, which differ from pixels on high-density displays. The
    // checks avoid a division by zero.
    const float sx = winW > 0 ? float(dw) / float(winW) : 1.0f, sy = winH > 0 ? float(dh) / float(winH) : 1.0f;
    // Pixel centres, y up, in drawable pixels.
    auto toScreen = [&](float x, float y) {
        // With an 800x600 window and a 1600x1200 drawable, a click at (0, 0) becomes (1, 1199):
        // the centre of the top left window unit, with y counted from the bottom.
        return eng::Vector2((x + 0.5f) * sx, (float(winH) - y - 0.5f) * sy);
    };
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: running = false; break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL can also report a touch as a mouse event. Those are skipped, or one tap
                // would arrive twice, as a click and as a finger.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                input.InjectMouseButton(e.type == SDL_MOUSEBUTTONDOWN, toScreen(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                input.InjectMouseMove(toScreen(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Only a finger going down gets a new id. Motion or lifting of an unknown finger
                // is dropped.
                const int id = m.FingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                // SDL gives finger positions as fractions of the window with y downwards, so they
                // are scaled by the drawable size and flipped.
                const eng::Vector2 p(e.tfinger.x * float(dw), (1.0f - e.tfinger.y) * float(dh));
                const eng::TouchPhase phase = e.type == SDL_FINGERDOWN   ? eng::TouchPhase::Began
                                              : e.type == SDL_FINGERUP ? eng::TouchPhase::Ended
                                                                       : eng::TouchPhase::Moved;
                input.InjectTouch(id, phase, p);
                // Forgotten only after the Ended touch was injected, which frees the id for the
                // next finger.
                if (e.type == SDL_FINGERUP) m.fingers.erase(e.tfinger.fingerId);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                // A held key counts as one press; the repeats sent by the system are left out.
                if (down && e.key.repeat) break;
                if (down && e.key.keysym.sym == SDLK_F11) SetFullscreen(!fullscreen());
                if (down && e.key.keysym.sym == SDLK_F3) SetDebugOverlay(!m.debugOverlay);
                // F11 and F3 get here too, so the input sees them if they have a mapping. Keys
                // without one are ignored.
                if (auto key = KeyFromSdl(e.key.keysym.sym)) input.InjectKey(*key, down);
                break;
            }
            case SDL_TEXTINPUT:
                // Characters as the keyboard layout makes them; the keys themselves come as well.
                input.InjectText(e.text.text);
                break;
            case SDL_APP_WILLENTERBACKGROUND: onPauseChanged.Raise(true); break;
            case SDL_APP_DIDENTERFOREGROUND: onPauseChanged.Raise(false); break;
            case SDL_WINDOWEVENT:
                // The SDL queue is shared by the process, so events of other windows can appear
                // here and must not close or pause this one.
                if (e.window.windowID != m.window.windowId()) break;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: running = false; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: onFocusChanged.Raise(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Nothing stays pressed while another window has the keyboard.
                        input.ReleaseAll();
                        // Touches still held lose their ids; their later motion and lifting are
                        // ignored until they go down anew.
                        m.fingers.clear();
                        onFocusChanged.Raise(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (!m.minimized) {
                            m.minimized = true;
                            onPauseChanged.Raise(true);
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        // These events also come without a minimise before them, for example when
                        // the window is first shown, and then no resume must be raised.
                        if (m.minimized) {
                            m.minimized = false;
                            onPauseChanged.Raise(false);
                        }
                        break;
                    default: break;
                }
                break;
            default: break;
        }
    }
    // Read again because the events just handled may have resized the window. A size of zero is
    // never passed on, and an unchanged one is not set again.
    m.window.DrawableSize(dw, dh);
    if (dw > 0 && dh > 0 && (input.screenWidth() != dw || input.screenHeight() != dh)) input.SetScreenSize(dw, dh);
    return running;
}

// Draws one frame: the scene first, then the UI over it. When the front end is closed or the
// drawable has no area, it returns without drawing.
void FrontEnd::Render(const eng::Scene& scene) {
    Impl& m = *impl_;
    if (!m.open) return;
    int dw = 0, dh = 0;
    m.window.DrawableSize(dw, dh);
    // Another front end may have made its own context current since the last frame.
    m.window.MakeCurrent();
    if (dw <= 0 || dh <= 0) return;
    if (m.direct) {
        // Framebuffer 0 is the window's own.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, dw, dh);
    } else {
        // Called for each frame, so the target follows the window's size; if that fails, the frame
        // is skipped.
        if (!m.frame.Resize(dw, dh)) return;
        m.frame.Bind();
    }
    m.lines.clear();
    // Gathers lines from components that also implement DebugDrawable. The search through the
    // scene is made only while the overlay is on.
    if (m.debugOverlay)
        for (const eng::Component* c : scene.FindAllOfType<eng::Component>())
            if (const auto* d = dynamic_cast<const eng::DebugDrawable*>(c)) d->DrawDebugOverlay(m.lines);
    m.scene.Render(scene, dw, dh, m.debugOverlay ? &m.lines : nullptr);
    m.ui.Render(scene, dw, dh);
    if (m.shown && !m.direct) {
        m.frame.BlitToWindow(dw, dh);
    }
    if (m.shown) m.window.Swap();
    // Unseen, the frame is still drawn to the end, as a swap would have it (and so a
    // benchmark on the offscreen driver counts the drawing).
    else glFlush();
    m.rendered = true;
}

void FrontEnd::SetDebugOverlay(bool on) {
    // An unchanged value returns early, so the log gets a line only for a real switch.
    if (impl_->debugOverlay == on) return;
    impl_->debugOverlay = on;
    eng::Log::Info(on ? "FrontEnd: debug overlay on (F3 hides it)" : "FrontEnd: debug overlay off");
}

bool FrontEnd::debugOverlay() const { return impl_->debugOverlay; }

// Returns the last frame drawn, at the size of the target, which may differ from the window's if
// that was resized since. On failure width and height are 0.
bool FrontEnd::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    const Impl& m = *impl_;
    width = height = 0;
    if (!m.open || !m.rendered) return false;
    if (m.direct) {
        if (!m.warnedDirect) {
            m.warnedDirect = true;
            eng::Log::Error("FrontEnd: frames go straight to the window and are not kept; open it with keepFrames for screenshots");
        }
        return false;
    }
    // Reading needs this window's context, as drawing does.
    m.window.MakeCurrent();
    if (!m.frame.Read(rgba)) return false;
    width = m.frame.width();
    height = m.frame.height();
    return true;
}

bool FrontEnd::SaveScreenshot(const std::string& path) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        eng::Log::Error(eng::Cat("FrontEnd: no frame to write to ", path));
        return false;
    }
    // Screenshots are opaque whatever alpha the blending left behind.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    // The flip setting is global in stb, so it is set before each write instead of relying on what
    // other code left.
    stbi_flip_vertically_on_write(0);
    // The last argument is the row stride in bytes: w pixels of 4 channels, without padding.
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        eng::Log::Error(eng::Cat("FrontEnd: could not write the screenshot ", path));
        return false;
    }
    eng::Log::Info(eng::Cat("FrontEnd: screenshot ", w, "x", h, " written to ", path));
    return true;
}

// The offscreen target keeps its size until the next Render resizes it. Frames drawn directly have
// no target, so the window is asked.
int FrontEnd::width() const {
    if (!impl_->direct) return impl_->frame.width();
    int w = 0, h = 0;
    impl_->window.DrawableSize(w, h);
    return w;
}
int FrontEnd::height() const {
    if (!impl_->direct) return impl_->frame.height();
    int w = 0, h = 0;
    impl_->window.DrawableSize(w, h);
    return h;
}
void FrontEnd::SetFullscreen(bool on) { impl_->window.SetFullscreen(on); }
bool FrontEnd::fullscreen() const { return impl_->window.fullscreen(); }
bool FrontEnd::minimized() const { return impl_->minimized; }
std::string FrontEnd::glDescription() const { return impl_->window.glDescription(); }
std::string FrontEnd::videoDriver() const { return impl_->window.videoDriver(); }
unsigned int FrontEnd::windowId() const { return impl_->window.windowId(); }
// The reference points into the current Impl, so do not keep it across Open or Close.
const SceneRenderStats& FrontEnd::sceneStats() const { return impl_->scene.stats(); }

// Call this after Open, not before: Open begins with Close, which would stop the sound again.
bool FrontEnd::OpenAudio(eng::SoftwareMixer& mixer) { return impl_->audio.Open(mixer); }
void FrontEnd::CloseAudio() { impl_->audio.Close(); }
// Like sceneStats, this refers into the Impl and is invalid once Open or Close has replaced it.
AudioOut& FrontEnd::audio() { return impl_->audio; }

}  // namespace render
