/*
 * Composites shapes into an RGBA picture. A fill measures each pixel centre's distance from the
 * shape's edge, turns it into coverage and blends the colour over a float buffer, so later fills
 * cover earlier ones. The free functions supply the distances and colours. The painted result
 * reaches the caller's memory only when the Painter dies, so that memory must outlive it and be
 * read afterwards.
 */
#include "render/SpritePaint.h"

#include <algorithm>
#include <cmath>

namespace render::paint {

using eng::Vector2;
using eng::Vector4;

namespace {
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(eng::Clamp01(v) * 255.0f)); }
}  // namespace

Painter::Painter(int w, int h, uint8_t* out) : w_(w), h_(h), out_(out), px_(float(std::min(w, h)) * 0.5f) {
    std::fill(out_, out_ + size_t(w) * size_t(h) * 4, uint8_t(0));
    color_.assign(size_t(w) * size_t(h), Vector4(0.0f));
}

Painter::~Painter() {
    for (size_t i = 0; i < color_.size(); ++i) {
        const Vector4 c = color_[i];
        const float a = eng::Clamp01(c.a);
        // Undoes the premultiplication; where nothing was painted alpha is 0 and the division is
        // skipped.
        const Vector4 straight = a > 0.0f ? Vector4(Vector4(c) / a) : Vector4(0.0f);
        out_[i * 4 + 0] = Byte(straight.r);
        out_[i * 4 + 1] = Byte(straight.g);
        out_[i * 4 + 2] = Byte(straight.b);
        out_[i * 4 + 3] = Byte(a);
    }
}

// Half the shorter side is one unit: a 200 x 100 picture has px_ = 50 and half extents (2, 1).
Vector2 Painter::half() const { return Vector2(float(w_) / (2.0f * px_), float(h_) / (2.0f * px_)); }

void Painter::Clip(const Area& b, int& x0, int& x1, int& y0, int& y1) const {
    // One pixel of margin for the anti-aliased edge.
    x0 = std::clamp(int(std::floor(b.min.x * px_ + float(w_) * 0.5f)) - 1, 0, w_);
    x1 = std::clamp(int(std::ceil(b.max.x * px_ + float(w_) * 0.5f)) + 1, 0, w_);
    // Rows count downward while y points up, so the top row comes from b.max.y.
    y0 = std::clamp(int(std::floor(float(h_) * 0.5f - b.max.y * px_)) - 1, 0, h_);
    y1 = std::clamp(int(std::ceil(float(h_) * 0.5f - b.min.y * px_)) + 1, 0, h_);
}

void Painter::Blend(int x, int y, const Vector4& c, float cover) {
    const float a = c.a * cover;
    Vector4& dst = color_[size_t(y) * size_t(w_) + size_t(x)];
    dst = Vector4(Vector4(c.r, c.g, c.b, 1.0f) * a) + dst * (1.0f - a);
}

float Circle(Vector2 p, float r) { return glm::length(p) - r; }

float Ellipse(Vector2 p, Vector2 r) {
    // The scaled distance, corrected by the gradient's length: good near the edge.
    const Vector2 q = p / r;
    const float k0 = glm::length(q);
    const float k1 = glm::length(p / (r * r));
    // At the centre the gradient vanishes, so the depth there is the smaller radius.
    return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min(r.x, r.y);
}

float Box(Vector2 p, Vector2 b, float r) {
    // b is the full half size, rounding included, so r must not exceed either of its sides.
    const Vector2 q = glm::abs(p) - b + Vector2(r);
    return glm::length(glm::max(q, Vector2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Segment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 pa = p - a, ba = b - a;
    // Clamping keeps the nearest point between the ends, which must differ or this divides by
    // zero.
    const float h = eng::Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
    return glm::length(pa - ba * h);
}

float Polygon(Vector2 p, const std::vector<Vector2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vector2 e = v[j] - v[i], w = p - v[i];
        const Vector2 b = w - e * eng::Clamp01(glm::dot(w, e) / glm::dot(e, e));
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // Each edge that a sideways ray from p crosses flips the sign; an odd count means inside,
        // whichever way the points wind.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

bool ParseHexColor(const std::string& text, Vector4& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        int value = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char ch = text[k];
            int digit;
            if (ch >= '0' && ch <= '9') digit = ch - '0';
            else if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
            else return false;
            value = value * 16 + digit;
        }
        channels[c] = float(value) / 255.0f;
    }
    // Reached only once every digit has parsed, so a failure leaves out untouched. "#FF8000" gives
    // (1, 0.502, 0, 1).
    out = Vector4(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

Vector4 Mix(const Vector4& a, const Vector4& b, float t) {
    // t is not clamped, so values outside 0 .. 1 extrapolate.
    return Vector4(glm::mix(eng::Vector3(a), eng::Vector3(b), t), a.a);
}

Vector4 Darker(const Vector4& c, float factor) { return Vector4(eng::Vector3(c) * factor, c.a); }

float Luminance(const Vector4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

}  // namespace render::paint
