#include "render/Sprites.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace render {

using eng::Vector2;
using eng::Vector4;

namespace {

constexpr float kPi = 3.14159265358979f;

// Painting in a centred space where the shorter side spans -1 .. 1 (y up).
class Painter {
public:
    Painter(int w, int h, uint8_t* out) : w_(w), h_(h), out_(out), px_(std::min(w, h) * 0.5f) {
        std::fill(out_, out_ + size_t(w) * size_t(h) * 4, uint8_t(0));
        color_.assign(size_t(w) * size_t(h), Vector4(0.0f));
    }
    ~Painter() {
        for (size_t i = 0; i < color_.size(); ++i) {
            const Vector4 c = color_[i];
            const float a = eng::Clamp01(c.a);
            // Stored premultiplied while painting; written straight.
            const Vector4 straight = a > 0.0f ? Vector4(Vector4(c) / a) : Vector4(0.0f);
            out_[i * 4 + 0] = Byte(straight.r);
            out_[i * 4 + 1] = Byte(straight.g);
            out_[i * 4 + 2] = Byte(straight.b);
            out_[i * 4 + 3] = Byte(a);
        }
    }
    // Half extents of the whole picture in this space.
    Vector2 half() const { return Vector2(w_ / (2.0f * px_), h_ / (2.0f * px_)); }

    // Lays colour over the shape given by a signed distance (negative inside).
    template <typename Sd, typename Col>
    void Fill(Sd sd, Col color) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                const Vector2 p((x + 0.5f - w_ * 0.5f) / px_, (h_ * 0.5f - (y + 0.5f)) / px_);
                const float cover = eng::Clamp01(0.5f - sd(p) * px_);
                if (cover <= 0.0f) continue;
                const Vector4 c = color(p);
                const float a = c.a * cover;
                Vector4& dst = color_[size_t(y) * size_t(w_) + size_t(x)];
                dst = Vector4(Vector4(c.r, c.g, c.b, 1.0f) * a) + dst * (1.0f - a);
            }
        }
    }
    template <typename Sd>
    void Fill(Sd sd, Vector4 color) {
        Fill(sd, [color](Vector2) { return color; });
    }

private:
    static uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(eng::Clamp01(v) * 255.0f)); }
    int w_, h_;
    uint8_t* out_;
    float px_;
    std::vector<Vector4> color_;
};

float Circle(Vector2 p, float r) { return glm::length(p) - r; }

float Box(Vector2 p, Vector2 b, float r) {
    const Vector2 q = glm::abs(p) - b + Vector2(r);
    return glm::length(glm::max(q, Vector2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Segment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 pa = p - a, ba = b - a;
    const float h = eng::Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
    return glm::length(pa - ba * h);
}

// Signed distance to a closed polygon (any shape, no self-crossings).
float Polygon(Vector2 p, const std::vector<Vector2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vector2 e = v[j] - v[i], w = p - v[i];
        const Vector2 b = w - e * eng::Clamp01(glm::dot(w, e) / glm::dot(e, e));
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

const Vector4 kWhite{1.0f};

void PaintCoin(int w, int h, uint8_t* rgba) {
    Painter pt(w, h, rgba);
    pt.Fill([](Vector2 p) { return Circle(p, 0.97f); }, Vector4(0.78f, 0.52f, 0.06f, 1.0f));
    pt.Fill([](Vector2 p) { return Circle(p, 0.83f); },
            [](Vector2 p) {
                const float t = eng::Clamp01(0.5f + 0.5f * p.y);  // lighter toward the top
                return Vector4(1.0f, 0.74f + 0.14f * t, 0.16f + 0.2f * t, 1.0f);
            });
    // The "C": an arc open to the right with round ends.
    pt.Fill(
        [](Vector2 p) {
            const float r = 0.46f, t = 0.12f, gap = glm::radians(48.0f);
            const float a = std::atan2(p.y, p.x);
            if (std::abs(a) > gap) return std::abs(glm::length(p) - r) - t;
            const Vector2 e1 = r * Vector2(std::cos(gap), std::sin(gap)), e2(e1.x, -e1.y);
            return std::min(glm::length(p - e1), glm::length(p - e2)) - t;
        },
        Vector4(0.66f, 0.40f, 0.02f, 1.0f));
}

std::vector<Vector2> StarPoints(float outer, float inner) {
    std::vector<Vector2> v;
    for (int i = 0; i < 10; ++i) {
        const float a = kPi * 0.5f + kPi * float(i) / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        v.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    return v;
}

std::vector<Vector2> HeartPoints() {
    std::vector<Vector2> v;
    for (int i = 0; i < 64; ++i) {
        const float t = 2.0f * kPi * float(i) / 64.0f;
        const float x = 16.0f * std::pow(std::sin(t), 3.0f);
        const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        v.emplace_back(x / 17.5f, (y + 2.5f) / 17.5f);
    }
    return v;
}

SpritePainter Shape(std::function<float(Vector2, Vector2)> sd) {
    return [sd](int w, int h, uint8_t* rgba) {
        Painter pt(w, h, rgba);
        const Vector2 half = pt.half();
        pt.Fill([&](Vector2 p) { return sd(p, half); }, kWhite);
    };
}

SpritePainter Arrow(float angleDegrees) {
    return Shape([angleDegrees](Vector2 p, Vector2) {
        const float a = glm::radians(-angleDegrees);
        const Vector2 q(p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a));
        static const std::vector<Vector2> pts = {{0.9f, 0.0f},   {0.1f, 0.75f},   {0.1f, 0.3f},  {-0.85f, 0.3f},
                                                 {-0.85f, -0.3f}, {0.1f, -0.3f}, {0.1f, -0.75f}};
        return Polygon(q, pts);
    });
}

}  // namespace

SpriteRegistry::SpriteRegistry() {
    Register("Coin", PaintCoin);
    Register("Coinz", PaintCoin);
    Register("Circle", Shape([](Vector2 p, Vector2) { return Circle(p, 0.98f); }));
    Register("Ring", Shape([](Vector2 p, Vector2) { return std::abs(glm::length(p) - 0.82f) - 0.14f; }));
    const SpritePainter rounded = Shape([](Vector2 p, Vector2 half) {
        return Box(p, half, std::min(0.35f, std::min(half.x, half.y)));
    });
    Register("RoundedRect", rounded, 2.0f);
    Register("Panel", rounded, 2.0f);
    Register("Button", rounded, 3.0f);
    Register("Star", Shape([](Vector2 p, Vector2) {
        static const std::vector<Vector2> pts = StarPoints(1.0f, 0.42f);
        return Polygon(p + Vector2(0, 0.08f), pts);
    }));
    Register("Heart", Shape([](Vector2 p, Vector2) {
        static const std::vector<Vector2> pts = HeartPoints();
        return Polygon(p, pts);
    }));
    Register("Arrow", Arrow(0.0f));
    Register("ArrowLeft", Arrow(180.0f));
    Register("ArrowUp", Arrow(90.0f));
    Register("ArrowDown", Arrow(-90.0f));
    Register("Check", Shape([](Vector2 p, Vector2) {
        return std::min(Segment(p, {-0.7f, 0.05f}, {-0.2f, -0.5f}), Segment(p, {-0.2f, -0.5f}, {0.75f, 0.6f})) - 0.14f;
    }));
    Register("Cross", Shape([](Vector2 p, Vector2) {
        return std::min(Segment(p, {-0.65f, -0.65f}, {0.65f, 0.65f}), Segment(p, {-0.65f, 0.65f}, {0.65f, -0.65f})) - 0.15f;
    }));
    Register("Lock", Shape([](Vector2 p, Vector2) {
        const float body = Box(p - Vector2(0, -0.3f), Vector2(0.7f, 0.55f), 0.12f);
        const Vector2 q = p - Vector2(0, 0.25f);
        const float shackle = q.y >= 0.0f ? std::abs(glm::length(q) - 0.42f) - 0.11f
                                          : std::min(Segment(q, {-0.42f, 0.0f}, {-0.42f, -0.4f}),
                                                     Segment(q, {0.42f, 0.0f}, {0.42f, -0.4f})) - 0.11f;
        return std::min(body, shackle);
    }));
    Register("Play", Shape([](Vector2 p, Vector2) {
        static const std::vector<Vector2> pts = {{-0.6f, 0.8f}, {-0.6f, -0.8f}, {0.85f, 0.0f}};
        return Polygon(p, pts);
    }));
    Register("Pause", Shape([](Vector2 p, Vector2) {
        return std::min(Box(p - Vector2(-0.4f, 0), Vector2(0.2f, 0.8f), 0.05f), Box(p - Vector2(0.4f, 0), Vector2(0.2f, 0.8f), 0.05f));
    }));
    Register("Gradient", [](int w, int h, uint8_t* rgba) {
        for (int y = 0; y < h; ++y) {
            const uint8_t a = static_cast<uint8_t>(std::lround(255.0f * (1.0f - (y + 0.5f) / float(h))));
            for (int x = 0; x < w; ++x) {
                uint8_t* px = rgba + (size_t(y) * size_t(w) + size_t(x)) * 4;
                px[0] = px[1] = px[2] = 255;
                px[3] = a;
            }
        }
    });
    Register("Hand", Shape([](Vector2 p, Vector2) {
        const float palm = Box(p - Vector2(0.05f, -0.35f), Vector2(0.45f, 0.42f), 0.2f);
        const float finger = Box(p - Vector2(-0.22f, 0.35f), Vector2(0.13f, 0.5f), 0.13f);
        const float thumb = Box(p - Vector2(-0.55f, -0.3f), Vector2(0.3f, 0.11f), 0.11f);
        return std::min(palm, std::min(finger, thumb));
    }));
    RegisterSet("", {"Coin"});
}

SpriteRegistry& SpriteRegistry::Default() {
    static SpriteRegistry registry;
    return registry;
}

void SpriteRegistry::Register(std::string name, SpritePainter painter, float aspect) {
    painters_[std::move(name)] = Entry{std::move(painter), aspect > 0.0f ? aspect : 1.0f};
}

bool SpriteRegistry::Has(std::string_view name) const { return painters_.find(name) != painters_.end(); }

float SpriteRegistry::Aspect(std::string_view name) const {
    auto it = painters_.find(name);
    return it == painters_.end() ? 1.0f : it->second.aspect;
}

bool SpriteRegistry::Paint(std::string_view name, int width, int height, std::vector<uint8_t>& rgba) const {
    auto it = painters_.find(name);
    if (it == painters_.end() || width < 1 || height < 1 || width > 4096 || height > 4096) return false;
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    it->second.painter(width, height, rgba.data());
    return true;
}

void SpriteRegistry::RegisterSet(std::string setName, std::vector<std::string> spriteNames) {
    sets_[std::move(setName)] = std::move(spriteNames);
}

std::string SpriteRegistry::SpriteInSet(std::string_view setName, int index) const {
    auto it = sets_.find(setName);
    if (it == sets_.end() || index < 0 || size_t(index) >= it->second.size()) return {};
    return it->second[size_t(index)];
}

}  // namespace render
