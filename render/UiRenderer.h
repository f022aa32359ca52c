#pragma once
// Draws the engine's UI tree over the 3D frame: canvases in sorting order, each object's
// graphics before its children, later siblings on top. Images (sprite, colour, fill, the
// tint of a Button on the same object, rounded corners and frames), labels with their
// rich-text runs (shrunk to fit as the label asks, laid out by the engine's TextFit),
// polylines; canvas groups fade what is below them and RectMasks clip it. Modals: a Dim one
// draws its backdrop over the screen; the topmost Opaque or Cover one hides everything drawn
// before it (an Opaque one over its own full-screen backdrop). The keyboard focus gets a ring.
// Everything goes through one batched textured-triangle shader.

#include <epoxy/gl.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "render/GlShader.h"
#include "render/TextCache.h"
#include "render/UiGeometry.h"

namespace eng {
class Image;
class Label;
class Object;
class Scene;
class UILineRenderer;
}  // namespace eng

namespace render {

class SpriteRegistry;

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init(TextCache* text, SpriteRegistry* sprites);
    // Draws into the framebuffer bound now, of the given size; UI coordinates are the
    // scene's screen size (its Input's, else the canvas fallback) stretched over it.
    void Render(const eng::Scene& scene, int width, int height);
    int drawCalls() const { return drawCalls_; }
    // Labels drawn in the last frame whose text did not fit their rectangle even shrunk.
    int overflowingLabels() const { return overflowingLabels_; }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    struct SpriteTexture {
        GLuint id = 0;
        int64_t lastUsed = 0;
    };

    void Walk(const eng::Object& obj, const eng::UiLayout& layout, eng::Rect clip);
    void DrawImage(const eng::Image& image, const eng::UiLayout& layout);
    void DrawLabel(const eng::Label& label, const eng::UiLayout& layout);
    // One warning per label whose laid-out text is larger than its rectangle.
    void WarnIfTooBig(const eng::Label& label, float textWidth, float textHeight, const eng::Rect& rect);
    void DrawLine(const eng::UILineRenderer& line, const eng::UiLayout& layout);
    // A rounded rectangle (or a frame of frameWidth pixels) of a colour; radius in pixels.
    void DrawRounded(const eng::Rect& rect, float radius, float frameWidth, const eng::Vector4& color);
    void DrawFocusRing(const eng::Object& obj, const eng::UiLayout& layout);
    GLuint CornerTexture(int radius, int frameWidth);
    void DrawSpriteBox(const std::string& name, const eng::Rect& box, const eng::Vector4& color);
    void SolidRect(const eng::Rect& r, const eng::Vector4& color);

    // The texture for a sprite drawn at a size in screen units (0: unknown sprite).
    GLuint Sprite(const std::string& name, eng::Vector2 size);
    void SetTexture(GLuint texture);
    void SetClip(const eng::Rect& clip);
    void Push(const std::vector<UiPoint>& tris, const eng::Vector4& color);
    void PushQuad(const eng::Rect& r, eng::Vector2 uvMin, eng::Vector2 uvMax, const eng::Vector4& color);
    void Flush();

    TextCache* text_ = nullptr;
    SpriteRegistry* sprites_ = nullptr;
    GlShader shader_;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    std::vector<Vertex> vertices_;
    GLuint texture_ = 0;
    eng::Rect clip_;
    eng::Rect appliedClip_;
    eng::Vector2 toPixels_{1.0f};  // framebuffer pixels per UI unit
    eng::Vector2 screen_{1.0f};
    std::map<std::tuple<std::string, int, int>, SpriteTexture> spriteTextures_;
    std::map<std::pair<int, int>, SpriteTexture> cornerTextures_;  // (radius, frame width) in pixels
    const eng::Object* hideUntil_ = nullptr;  // the topmost hiding modal: nothing before it is drawn
    bool drawing_ = true;
    const eng::Object* focused_ = nullptr;
    eng::Vector4 focusColor_{1.0f};
    float focusWidth_ = 0.0f, focusPadding_ = 0.0f;
    int overflowingLabels_ = 0;
    std::set<std::string> warnedSprites_;
    std::set<std::string> warnedText_;  // labels (by path) whose text overflowed their rectangle
    std::vector<UiPoint> scratch_;
    std::vector<eng::Vector2> lineScratch_;
    int64_t frame_ = 0;
    int drawCalls_ = 0;
};

}  // namespace render
