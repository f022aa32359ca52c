#pragma once
// Painting helpers shared by the sprite painters: shapes given by signed distances (negative
// inside) laid over each other with anti-aliased edges, in a centred space where the shorter
// side of the picture spans -1 .. 1 and y points up.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace render::paint {

// A rectangle of the painting space.
struct Area {
    eng::Vector2 min{-1.0f};
    eng::Vector2 max{1.0f};
};

class Painter {
public:
    // Clears the w * h RGBA pixels at out; they are written (straight alpha) on destruction.
    Painter(int w, int h, uint8_t* out);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Half extents of the whole picture in the painting space.
    eng::Vector2 half() const;
    // The size of one pixel in the painting space.
    float pixel() const { return 1.0f / px_; }

    // Lays colour over the shape, only looking at pixels inside bounds (painting space).
    template <typename Sd, typename Col>
    void FillIn(Area bounds, Sd sd, Col color) {
        int x0 = 0, x1 = w_, y0 = 0, y1 = h_;
        Clip(bounds, x0, x1, y0, y1);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const eng::Vector2 p = At(x, y);
                const float cover = eng::Clamp01(0.5f - sd(p) * px_);
                if (cover <= 0.0f) continue;
                Blend(x, y, color(p), cover);
            }
        }
    }
    template <typename Sd, typename Col>
    void Fill(Sd sd, Col color) {
        FillIn(Area{-half(), half()}, sd, color);
    }
    template <typename Sd>
    void Fill(Sd sd, eng::Vector4 color) {
        Fill(sd, [color](eng::Vector2) { return color; });
    }
    template <typename Sd>
    void FillIn(Area bounds, Sd sd, eng::Vector4 color) {
        FillIn(bounds, sd, [color](eng::Vector2) { return color; });
    }

private:
    eng::Vector2 At(int x, int y) const {
        return eng::Vector2((float(x) + 0.5f - float(w_) * 0.5f) / px_, (float(h_) * 0.5f - (float(y) + 0.5f)) / px_);
    }
    void Clip(const Area& bounds, int& x0, int& x1, int& y0, int& y1) const;
    void Blend(int x, int y, const eng::Vector4& c, float cover);

    int w_, h_;
    uint8_t* out_;
    float px_;
    std::vector<eng::Vector4> color_;  // premultiplied while painting
};

// Signed distances.
float Circle(eng::Vector2 p, float r);
float Ellipse(eng::Vector2 p, eng::Vector2 radii);  // close to exact near the edge
float Box(eng::Vector2 p, eng::Vector2 halfSize, float cornerRadius);
float Segment(eng::Vector2 p, eng::Vector2 a, eng::Vector2 b);  // distance (unsigned)
float Polygon(eng::Vector2 p, const std::vector<eng::Vector2>& v);  // any simple polygon
inline float Union(float a, float b) { return a < b ? a : b; }
inline float Intersect(float a, float b) { return a > b ? a : b; }
inline float Subtract(float a, float b) { return a > -b ? a : -b; }

// "#RRGGBB" (or "#RRGGBBAA") to a colour; false for anything else.
bool ParseHexColor(const std::string& text, eng::Vector4& out);
eng::Vector4 Mix(const eng::Vector4& a, const eng::Vector4& b, float t);  // alpha kept from a
eng::Vector4 Darker(const eng::Vector4& c, float factor);
float Luminance(const eng::Vector4& c);

}  // namespace render::paint
