/*
 * Draws a scene's canvases over the current framebuffer as batches of coloured, textured
 * triangles. Render sets the OpenGL state and walks each canvas; Walk narrows the clip, hands
 * components to the Draw methods and then goes down to the children, so later objects cover
 * earlier ones. A Draw method sets the texture first and then pushes triangles, and the waiting
 * batch is sent when the texture or the clip changes. Sprite and corner textures are cached and
 * dropped after a time without use. Init must have succeeded before Render is called, with the
 * same OpenGL context current.
 */
#include "render/UiRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/TextFit.h"
#include "render/Sprites.h"
#include "render/TextLayout.h"

namespace render {

using eng::Rect;
using eng::Vector2;
using eng::Vector4;

namespace {

// The three locations must match the attribute setup in Init.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Texture times vertex colour serves images, text and plain shapes alike; plain shapes use the
// white texture, which leaves the colour as it is.
const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// A texture last used in frame 100 is deleted at the end of frame 221, when the difference first
// exceeds 120.
constexpr int64_t kKeepSpriteFrames = 120;

// Sprite textures are painted at a few sizes per octave, up to 1024 pixels.
int QuantiseSize(float pixels) {
    // Rounding up to a step keeps an image that changes size slowly from needing a new texture for
    // each pixel. For 300 pixels the octave is 256 and the step 32, which gives 320; for 100 they
    // are 64 and 8, which gives 104.
    const int p = std::clamp(static_cast<int>(std::ceil(pixels)), 4, 1024);
    const int octave = 1 << static_cast<int>(std::floor(std::log2(float(p))));
    const int step = std::max(4, octave / 8);
    return std::min(1024, (p + step - 1) / step * step);
}

}  // namespace

// Deletes OpenGL objects, so the context must still be current here.
UiRenderer::~UiRenderer() {
    for (auto& [k, t] : spriteTextures_) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : cornerTextures_) glDeleteTextures(1, &t.id);
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::Init(TextCache* text, SpriteRegistry* sprites) {
    // Both pointers are kept and used in later frames, so the objects must outlive the renderer.
    // Either may be null: text is then not drawn, and sprites become plain rectangles.
    text_ = text;
    sprites_ = sprites;
    if (!shader_.Build("ui", kUiVertex, kUiFragment)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array records the buffer and the layout, so Render only has to bind it again. A
    // vertex is position, texture coordinate and colour, which start at floats 0, 2 and 4.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; without this the texture would be incomplete
    // and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void UiRenderer::Render(const eng::Scene& scene, int width, int height) {
    ++frame_;
    drawCalls_ = 0;
    screen_ = eng::Canvas::ScreenSizeOf(&scene);
    if (!(screen_.x > 0 && screen_.y > 0)) return;
    toPixels_ = Vector2(float(width) / screen_.x, float(height) / screen_.y);

    glViewport(0, 0, width, height);
    // Order alone decides what covers what, as the triangles lie at depth 0. Culling is off
    // because the winding differs: a clockwise radial fill gives clockwise triangles.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: drawing 0.5 over 1 gives
    // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    shader_.Use();
    shader_.Set("uProjection", glm::ortho(0.0f, screen_.x, 0.0f, screen_.y, -1.0f, 1.0f));
    shader_.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // texture_ and appliedClip_ mirror the OpenGL state, and later changes are skipped when they
    // match, so both must be set together with the real state.
    texture_ = white_;
    glBindTexture(GL_TEXTURE_2D, texture_);
    const Rect full{Vector2(0.0f), screen_};
    clip_ = appliedClip_ = full;
    glScissor(0, 0, width, height);

    const eng::Modal* hiding = eng::Modal::TopmostHiding(scene);
    hideUntil_ = hiding ? hiding->gameObject() : nullptr;
    // With a hiding modal, nothing is drawn until Walk reaches its object; what comes earlier in
    // the order is left out.
    drawing_ = hideUntil_ == nullptr;
    focused_ = nullptr;
    if (const eng::EventSystem* events = eng::EventSystem::For(scene)) {
        const eng::FocusNavigator& nav = events->navigation();
        focused_ = nav.focusedObject();
        focusColor_ = nav.highlightColor;
        focusWidth_ = nav.highlightWidth;
        focusPadding_ = nav.highlightPadding;
        if (const eng::Modal* top = eng::Modal::Topmost(scene); top && top->focusColor.a > 0.0f) focusColor_ = top->focusColor;
    }
    overflowingLabels_ = 0;
    for (const eng::Canvas* canvas : eng::Canvas::Sorted(scene)) Walk(canvas->object(), canvas->rootLayout(), full);
    // The last batch is still waiting. It must go out before the state is reset and before unused
    // textures are deleted.
    Flush();

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (text_) text_->EndFrame();
    for (auto it = spriteTextures_.begin(); it != spriteTextures_.end();) {
        if (frame_ - it->second.lastUsed > kKeepSpriteFrames) {
            glDeleteTextures(1, &it->second.id);
            it = spriteTextures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = cornerTextures_.begin(); it != cornerTextures_.end();) {
        if (frame_ - it->second.lastUsed > kKeepSpriteFrames) {
            glDeleteTextures(1, &it->second.id);
            it = cornerTextures_.erase(it);
        } else {
            ++it;
        }
    }
}

void UiRenderer::Walk(const eng::Object& obj, const eng::UiLayout& layout, Rect clip) {
    if (!obj.activeInHierarchy()) return;
    // Comes before the clip test, so that drawing starts even when this object itself is clipped
    // away entirely.
    if (&obj == hideUntil_) drawing_ = true;
    // clip is a copy, so the narrowing holds for this object and its descendants but not for its
    // siblings.
    if (const auto* mask = obj.GetComponent<eng::RectMask>(); mask && mask->enabled())
        clip = Intersect(clip, layout.screenRect());
    if (IsEmpty(clip)) return;
    SetClip(clip);
    if (drawing_) {
        if (const auto* modal = obj.GetComponent<eng::Modal>(); modal && modal->enabled()) {
            // The backdrop covers the whole screen, whatever the modal's own rectangle.
            const Rect full{Vector2(0.0f), screen_};
            Vector4 color = modal->backdropColor;
            // The group's alpha is applied after this, so an opaque backdrop still fades with its
            // group.
            if (modal->backdrop == eng::ModalBackdrop::Opaque) color.a = 1.0f;
            color.a *= eng::EffectiveAlpha(obj);
            if (modal->backdrop != eng::ModalBackdrop::Cover) SolidRect(full, color);
        }
        for (const auto& c : obj.components()) {
            if (!c->enabled()) continue;
            if (const auto* image = dynamic_cast<const eng::Image*>(c.get())) DrawImage(*image, layout);
            else if (const auto* label = dynamic_cast<const eng::Label*>(c.get())) DrawLabel(*label, layout);
            else if (const auto* line = dynamic_cast<const eng::UILineRenderer*>(c.get())) DrawLine(*line, layout);
        }
    }
    for (const auto& child : obj.children()) {
        if (child->IsDestroyed() || child->GetComponent<eng::Canvas>()) continue;  // nested canvases draw on their own
        Walk(*child, eng::ChildLayout(layout, *child), clip);
    }
    if (drawing_ && &obj == focused_) {
        // The children may have left a narrower clip behind. Drawn after them, the ring lies on
        // top of the object's whole subtree.
        SetClip(clip);
        DrawFocusRing(obj, layout);
    }
}

// Only notes the clip; Push applies it when something is drawn, so objects that draw nothing do
// not split the batch.
void UiRenderer::SetClip(const Rect& clip) { clip_ = clip; }

void UiRenderer::SetTexture(GLuint texture) {
    if (texture == texture_) return;
    // The waiting vertices belong to the old texture and must be drawn before it is replaced.
    Flush();
    texture_ = texture;
    glBindTexture(GL_TEXTURE_2D, texture_);
}

void UiRenderer::Flush() {
    if (vertices_.empty()) return;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    vertices_.clear();
    ++drawCalls_;
}

void UiRenderer::Push(const std::vector<UiPoint>& tris, const Vector4& color) {
    if (tris.empty() || color.a <= 0.0f) return;
    // A change of clip ends the batch (the scissor applies to whole draws).
    if (!(clip_ == appliedClip_)) {
        Flush();
        appliedClip_ = clip_;
        // Rounds outward so that partly covered edge pixels stay in: at 1.5 pixels per unit, 10.2
        // to 20.4 becomes 15.3 to 30.6 and the scissor runs from 15 to 31.
        const int x0 = static_cast<int>(std::floor(clip_.min.x * toPixels_.x));
        const int y0 = static_cast<int>(std::floor(clip_.min.y * toPixels_.y));
        const int x1 = static_cast<int>(std::ceil(clip_.max.x * toPixels_.x));
        const int y1 = static_cast<int>(std::ceil(clip_.max.y * toPixels_.y));
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    }
    for (const UiPoint& p : tris)
        vertices_.push_back({p.position.x, p.position.y, p.uv.x, p.uv.y, color.r, color.g, color.b, color.a});
}

void UiRenderer::PushQuad(const Rect& r, Vector2 uvMin, Vector2 uvMax, const Vector4& color) {
    // uvMin is the top-left corner's coordinate.
    const UiPoint a{{r.min.x, r.min.y}, {uvMin.x, uvMax.y}}, b{{r.max.x, r.min.y}, {uvMax.x, uvMax.y}};
    const UiPoint c{{r.max.x, r.max.y}, {uvMax.x, uvMin.y}}, d{{r.min.x, r.max.y}, {uvMin.x, uvMin.y}};
    // Overwrites scratch_, so a caller that has triangles waiting there must push them first.
    scratch_.assign({a, b, c, a, c, d});
    Push(scratch_, color);
}

void UiRenderer::SolidRect(const Rect& r, const Vector4& color) {
    SetTexture(white_);
    PushQuad(r, Vector2(0.0f), Vector2(1.0f), color);
}

// size is in screen units. A result of 0 means no texture; the callers then use the white one.
GLuint UiRenderer::Sprite(const std::string& name, Vector2 size) {
    if (!sprites_ || !sprites_->Has(name)) {
        if (warnedSprites_.insert(name).second)
            eng::Log::Warning(eng::Cat("UiRenderer: no sprite named \"", name, "\"; drawing a plain rectangle"));
        return 0;
    }
    // Width and height are rounded separately, so the texture's proportions can differ a little
    // from the rectangle's; the coordinates 0 to 1 stretch it to fit.
    const int w = QuantiseSize(size.x * toPixels_.x), h = QuantiseSize(size.y * toPixels_.y);
    auto key = std::make_tuple(name, w, h);
    auto it = spriteTextures_.find(key);
    if (it == spriteTextures_.end()) {
        std::vector<uint8_t> rgba;
        // A failed paint is not cached, so it is tried again at the next draw.
        if (!sprites_->Paint(name, w, h, rgba)) return 0;
        SpriteTexture t;
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, texture_);  // keep the batch's texture bound
        it = spriteTextures_.emplace(key, t).first;
    }
    it->second.lastUsed = frame_;
    return it->second.id;
}

void UiRenderer::DrawImage(const eng::Image& image, const eng::UiLayout& layout) {
    Vector4 color = image.drawColor();
    if (const auto* button = image.object().GetComponent<eng::Button>(); button && button->enabled())
        color *= button->tint();
    if (color.a <= 0.0f) return;
    Rect rect = layout.screenRect();
    // Rounded corners are for whole images without a sprite; a partly filled one goes on to
    // FillTriangles and has square corners.
    if (image.sprite.empty() && image.clampedFill() >= 1.0f && image.cornerRadius > 0.0f) {
        const float k = std::abs(layout.scale.y) * toPixels_.y;  // framebuffer pixels per canvas unit
        const float frame = std::max(0.0f, image.outlineWidth) * k;
        // The ring is painted inside the corner picture, so a radius below the frame width is
        // raised to it: radius 4 with a 6 pixel frame gives 6.
        DrawRounded(rect, std::max(image.cornerRadius * k, frame), frame, color);
        return;
    }
    GLuint texture = white_;
    if (!image.sprite.empty()) {
        if (image.preserveAspect && sprites_) rect = FitAspect(rect, sprites_->Aspect(image.sprite));
        // The size is that of the full rectangle, not of the filled part, so a moving fill keeps
        // using the same texture.
        if (GLuint t = Sprite(image.sprite, rect.size())) texture = t;
    }
    if (IsEmpty(rect)) return;
    scratch_.clear();
    FillTriangles(rect, image.fillMethod, image.clampedFill(), image.fillOrigin, image.fillClockwise, scratch_);
    if (scratch_.empty()) return;
    SetTexture(texture);
    Push(scratch_, color);
}

void UiRenderer::DrawSpriteBox(const std::string& name, const Rect& box, const Vector4& color) {
    GLuint t = name.empty() ? 0 : Sprite(name, box.size());
    SetTexture(t ? t : white_);
    PushQuad(box, Vector2(0.0f), Vector2(1.0f), color);
}

void UiRenderer::WarnIfTooBig(const eng::Label& label, float textWidth, float textHeight, const Rect& rect) {
    // A pixel of slack: glyph widths are rounded.
    const float slackX = 1.5f / toPixels_.x, slackY = 1.5f / toPixels_.y;
    if (textWidth <= rect.width() + slackX && textHeight <= rect.height() + slackY) return;
    std::string path = label.object().name();
    for (const eng::Object* p = label.object().parent(); p; p = p->parent()) path = p->name() + "/" + path;
    // One warning per path, so a label whose text keeps changing is reported once. Labels with
    // equal paths share it.
    if (!warnedText_.insert(path).second) return;
    eng::Log::Warning(eng::Cat("UiRenderer: the text \"", label.displayText(), "\" of ", path, " needs ", std::lround(textWidth), "x",
                               std::lround(textHeight), " pixels, more than its ", std::lround(rect.width()), "x",
                               std::lround(rect.height())));
}

void UiRenderer::DrawLabel(const eng::Label& label, const eng::UiLayout& layout) {
    if (!text_ || !text_->ready()) return;
    const auto& runs = label.runs();
    if (runs.empty()) return;
    const float groupAlpha = eng::EffectiveAlpha(label.object());
    if (groupAlpha <= 0.0f) return;
    const Rect rect = layout.screenRect();
    // Lay out in framebuffer pixels so glyphs are rasterised at the size they show.
    const float k = toPixels_.y;
    const float kx = toPixels_.x;
    const float ppu = std::abs(layout.scale.y) * k;
    const eng::TextFit fit = eng::FitLabelText(label, Vector2(rect.width() * kx, rect.height() * k), ppu, *text_);
    const TextBlock& block = fit.block;
    const float blockH = block.height / k;
    if (!fit.fits) ++overflowingLabels_;
    WarnIfTooBig(label, block.width / kx, blockH, rect);
    float top = rect.max.y;
    // For a rectangle from 0 to 100 and a block 40 high the top is 70. A block that is too tall
    // sticks out equally above and below.
    if (label.verticalAlignment == eng::VerticalAlignment::Middle) top = rect.center().y + blockH * 0.5f;
    else if (label.verticalAlignment == eng::VerticalAlignment::Bottom) top = rect.min.y + blockH;

    for (const LaidLine& line : block.lines) {
        const float lineW = line.width / kx;
        float left = rect.min.x;
        if (label.horizontalAlignment == eng::HorizontalAlignment::Center) left = rect.center().x - lineW * 0.5f;
        else if (label.horizontalAlignment == eng::HorizontalAlignment::Right) left = rect.max.x - lineW;
        // Line positions count downward from the block's top while y goes up, hence the
        // subtraction.
        const float baseline = top - (line.top + line.ascent) / k;
        for (const LaidPiece& piece : line.pieces) {
            Vector4 color = piece.style.color;
            color.a *= groupAlpha;
            if (color.a <= 0.0f) continue;
            const float x = left + piece.x / kx;
            const float px = float(piece.pixelSize) / k;  // font size in UI units
            if (piece.kind == eng::TextRunKind::Sprite) {
                std::string name = piece.spriteName;
                if (name.empty() && sprites_) {
                    name = sprites_->SpriteInSet(label.spriteSet, piece.spriteIndex);
                    if (name.empty() && warnedSprites_.insert(eng::Cat(label.spriteSet, "#", piece.spriteIndex)).second)
                        eng::Log::Warning(eng::Cat("UiRenderer: no sprite ", piece.spriteIndex, " in the sprite set \"",
                                                   label.spriteSet, "\"; drawing a plain rectangle"));
                }
                const float s = piece.width / kx;
                const float bottom = baseline - 0.16f * px;
                DrawSpriteBox(name, Rect{{x, bottom}, {x + s, bottom + s * 0.95f}}, color);
                continue;
            }
            TextTexture tex;
            // Without a texture the glyphs are left out, but an underline or strikethrough is
            // still drawn.
            if (text_->Get(piece.text, piece.pixelSize, piece.style.bold, piece.style.italic, tex)) {
                const float texTop = baseline + tex.ascent / k;
                SetTexture(tex.id);
                PushQuad(Rect{{x, texTop - tex.height / k}, {x + tex.width / kx, texTop}}, Vector2(0.0f), Vector2(1.0f), color);
            }
            const float w = piece.width / kx;
            // At least one framebuffer pixel: a 30 pixel font gets 2, while a 12 pixel font would
            // get 0.8 and is raised to 1.
            const float thick = std::max(1.0f, float(piece.pixelSize) / 15.0f) / k;
            if (piece.style.underline) SolidRect(Rect{{x, baseline - 0.12f * px - thick}, {x + w, baseline - 0.12f * px}}, color);
            if (piece.style.strikethrough) {
                const float y = baseline + 0.3f * px;
                SolidRect(Rect{{x, y - thick * 0.5f}, {x + w, y + thick * 0.5f}}, color);
            }
        }
    }
}

GLuint UiRenderer::CornerTexture(int radius, int frameWidth) {
    const auto key = std::make_pair(radius, frameWidth);
    auto it = cornerTextures_.find(key);
    if (it == cornerTextures_.end()) {
        std::vector<uint8_t> rgba;
        // Twice the radius gives each corner quarter radius x radius texels, one per framebuffer
        // pixel. The radius must be at least 1; DrawRounded sees to that.
        const int size = 2 * radius;
        PaintCornerPicture(size, float(frameWidth), rgba);
        SpriteTexture t;
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, texture_);  // keep the batch's texture bound
        it = cornerTextures_.emplace(key, t).first;
    }
    it->second.lastUsed = frame_;
    return it->second.id;
}

// rect is in screen units, but radius and frameWidth are in framebuffer pixels.
void UiRenderer::DrawRounded(const Rect& rect, float radius, float frameWidth, const Vector4& color) {
    if (IsEmpty(rect) || color.a <= 0.0f) return;
    // Pixels on the screen: the corner picture is painted at the size it is shown.
    const Vector2 px = rect.size() * toPixels_;
    const float r = std::min(radius, 0.5f * std::min(px.x, px.y));
    if (r < 1.0f) {
        if (frameWidth <= 0.0f) SolidRect(rect, color);
        return;
    }
    // Whole pixels make keys that repeat between frames, and the limit of 256 keeps the texture
    // within 512 pixels a side. A frame of 0.3 becomes 1, since 0 would mean a filled disc.
    const int radiusPx = std::min(256, static_cast<int>(std::lround(r)));
    const int framePx = frameWidth > 0.0f ? std::clamp(static_cast<int>(std::lround(frameWidth)), 1, radiusPx) : 0;
    scratch_.clear();
    RoundedRectTriangles(rect, float(radiusPx) / toPixels_.y, framePx > 0, scratch_);
    SetTexture(CornerTexture(radiusPx, framePx));
    Push(scratch_, color);
}

void UiRenderer::DrawFocusRing(const eng::Object& obj, const eng::UiLayout& layout) {
    const float k = std::abs(layout.scale.y) * toPixels_.y;
    const float pad = focusPadding_ * std::abs(layout.scale.y);
    Rect r = layout.screenRect();
    r.min -= Vector2(pad);
    r.max += Vector2(pad);
    // Adding the padding to the corner radius keeps the ring parallel to the image's outline: a
    // radius of 8 with padding 4 gives 12.
    float radius = focusPadding_;
    if (const auto* image = obj.GetComponent<eng::Image>(); image && image->cornerRadius > 0.0f) radius += image->cornerRadius;
    const float width = std::max(1.0f, focusWidth_ * k);
    DrawRounded(r, std::max(radius * k, width), width, focusColor_);
}

void UiRenderer::DrawLine(const eng::UILineRenderer& line, const eng::UiLayout& layout) {
    const Vector4 color = line.drawColor();
    if (color.a <= 0.0f || line.points.size() < 2) return;
    PolylineStyle style;
    // The thickness is scaled to the same units as the points. miterLimit is not set here and
    // keeps its default of 4.
    style.thickness = line.thickness * std::abs(layout.scale.y);
    style.lineList = line.lineList;
    style.caps = line.lineCaps;
    style.join = line.lineJoin;
    lineScratch_.clear();
    PolylineTriangles(line.ScreenPoints(), style, lineScratch_);
    if (lineScratch_.empty()) return;
    scratch_.clear();
    // Any coordinate would do, as the texture is a single white pixel.
    for (const Vector2& p : lineScratch_) scratch_.push_back({p, Vector2(0.5f)});
    SetTexture(white_);
    Push(scratch_, color);
}

}  // namespace render
