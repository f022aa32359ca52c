/*
 * Paints the city skylines and stage curtains into RGBA buffers and supplies the matching sky
 * rules. Shapes are functions of a point that return a negative value inside and a positive one
 * outside, joined with std::min and filled by a Painter, so each later fill lies over the earlier
 * ones. RegisterBackdropSprites turns a sprite name into a painter closure, which calls
 * PaintCityBackdrop or PaintCurtain with the size it is given. Both the painted skyline and
 * CitySkies read their colours from one table through LookOf, so a change there shows in both.
 * Skylines come from fixed seeds and keep no state between calls.
 */
#include "render/Backdrops.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "render/SpritePaint.h"
#include "render/Sprites.h"

namespace render {

using eng::Vector2;
using eng::Vector3;
using eng::Vector4;
using paint::Area;
using paint::Box;
using paint::Circle;
using paint::Ellipse;
using paint::Polygon;
using paint::Segment;

namespace {

// Rows stand in the order of the City enum, because LookOf indexes by its value. Within a row the
// order is that of CityLook: zenith, horizon, ground, sunTint, ambient.
const CityLook kLooks[4] = {
    // London: a soft grey-blue evening.
    {{0.34f, 0.43f, 0.6f}, {0.78f, 0.8f, 0.85f}, {0.27f, 0.29f, 0.34f}, {0.96f, 0.96f, 1.0f}, 0.44f},
    // Los Angeles: a warm sunset.
    {{0.24f, 0.38f, 0.78f}, {1.0f, 0.7f, 0.48f}, {0.42f, 0.3f, 0.27f}, {1.0f, 0.9f, 0.76f}, 0.42f},
    // New York: night over the lit city.
    {{0.05f, 0.07f, 0.18f}, {0.36f, 0.3f, 0.52f}, {0.13f, 0.13f, 0.19f}, {0.86f, 0.88f, 1.0f}, 0.4f},
    // Paris: a rose dusk.
    {{0.42f, 0.37f, 0.68f}, {0.98f, 0.78f, 0.78f}, {0.34f, 0.27f, 0.33f}, {1.0f, 0.93f, 0.92f}, 0.43f},
};

// Deterministic pseudo-random numbers for the skylines (the same picture every time).
class Dice {
public:
    // Unsigned arithmetic wraps by definition, so a seed of any size gives a defined state.
    explicit Dice(uint32_t seed) : s_(seed * 2654435761u + 12345u) {}
    float Next() {
        // The order of calls matters: each call moves the state on, so an added or dropped draw
        // changes each number after it.
        s_ = s_ * 1664525u + 1013904223u;
        // Drops the low 8 bits and keeps 24, which a float holds exactly. The largest result is
        // 16777215/16777216, so the value stays below 1.
        return float((s_ >> 8) & 0xFFFFFFu) / float(0x1000000);
    }
    float Between(float a, float b) { return a + (b - a) * Next(); }

private:
    uint32_t s_;
};

float Smooth(float e0, float e1, float x) {
    // The clamp keeps t within 0 to 1, so points beyond either edge take the end value; e0 and e1
    // must differ. Halfway gives 0.5, a quarter of the way 0.15625.
    const float t = eng::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

Vector4 V4(const Vector3& c, float a = 1.0f) { return Vector4(c, a); }

// Extents in painting space: x0 and x1 are the walls and top is the height of the walls, without
// the roof piece.
struct Building {
    float x0, x1, top;
    int roof;  // 0 flat, 1 spire, 2 stepped
};

// Walks from left to right until x passes `to`, so the last building may stick out beyond it. minW
// must be greater than 0.02, or the overlap below could stop x from advancing.
std::vector<Building> Skyline(uint32_t seed, float from, float to, float minH, float maxH, float minW, float maxW) {
    Dice dice(seed);
    std::vector<Building> out;
    for (float x = from; x < to;) {
        const float w = dice.Between(minW, maxW);
        // Braced initialisers are evaluated from left to right, so the height is drawn before the
        // roof. The second roof draw happens only when the first fails: 15% spires, then 20% of
        // the remaining 85%, or 17%, stepped, and 68% flat.
        out.push_back({x, x + w, dice.Between(minH, maxH), dice.Next() < 0.15f ? 1 : (dice.Next() < 0.2f ? 2 : 0)});
        // A negative gap lets neighbours overlap by up to 0.02; a positive one leaves a slit of
        // sky up to 0.03 wide.
        x += w + dice.Between(-0.02f, 0.03f);
    }
    return out;
}

// Fills each building as walls plus roof, then, if `windows` is given, a second fill for the lit
// panes. `windows` is a colour, and null leaves plain silhouettes.
void DrawBuildings(paint::Painter& pt, const std::vector<Building>& buildings, float base, const Vector4& color,
                   const Vector4* windows, uint32_t seed) {
    for (const Building& b : buildings) {
        const float cx = (b.x0 + b.x1) * 0.5f, hw = (b.x1 - b.x0) * 0.5f;
        const float mid = (base + b.top) * 0.5f, hh = (b.top - base) * 0.5f;
        // The area has to hold the roof as well: a spire rises 0.2 above the walls and a step
        // 0.08, so 0.25 of headroom covers both. A taller roof needs a larger margin.
        const Area area{{b.x0 - 0.05f, base - 0.01f}, {b.x1 + 0.05f, b.top + 0.25f}};
        pt.FillIn(area,
                  [&](Vector2 p) {
                      float d = Box(p - Vector2(cx, mid), Vector2(hw, hh), 0.0f);
                      if (b.roof == 1) {
                          const std::vector<Vector2> spire = {{cx - hw * 0.5f, b.top}, {cx + hw * 0.5f, b.top}, {cx, b.top + 0.2f}};
                          d = std::min(d, Polygon(p, spire));
                      } else if (b.roof == 2) {
                          d = std::min(d, Box(p - Vector2(cx, b.top + 0.04f), Vector2(hw * 0.6f, 0.04f), 0.0f));
                      }
                      return d;
                  },
                  color);
        if (!windows) continue;
        // The position is made positive first, since converting a negative float to an unsigned
        // integer is undefined. Seeding from it gives each building its own share of lit windows.
        Dice dice(seed + uint32_t(std::abs(b.x0) * 1000.0f));
        const float lit = dice.Between(0.25f, 0.7f);
        pt.FillIn(Area{{b.x0, base}, {b.x1, b.top}},
                  [&](Vector2 p) {
                      // Measured from the building's lower left corner, so the window grid starts
                      // at its wall and not at a global origin.
                      const Vector2 q = p - Vector2(b.x0, base);
                      const float cw = 0.045f, ch = 0.06f;
                      const Vector2 cell(std::floor(q.x / cw), std::floor(q.y / ch));
                      const Vector2 local = q - Vector2(cell.x * cw + cw * 0.5f, cell.y * ch + ch * 0.5f);
                      // A hash of the cell and seed, from 0 to below 1. It must depend on the cell
                      // alone, not on the point, so that a pane is lit or dark as a whole.
                      const float h = std::fmod(std::abs(std::sin(cell.x * 12.99f + cell.y * 78.23f + float(seed)) * 43758.5f), 1.0f);
                      // Returning 1 means outside, so nothing is painted. That goes for cells
                      // whose hash exceeds the lit share, and for a margin of 0.015 at the sides
                      // and 0.03 under the roof. With lit at 0.25, about a quarter of the cells
                      // glow.
                      if (h > lit || q.x < 0.015f || q.x > b.x1 - b.x0 - 0.015f || p.y > b.top - 0.03f) return 1.0f;
                      // Half extents of 0.22 of a cell make a pane 44% of the cell's width and
                      // height, with wall around it.
                      return Box(local, Vector2(cw * 0.22f, ch * 0.22f), 0.0f);
                  },
                  *windows);
    }
}

// --- landmarks, in the painting space: x across, `base` the ground line.

float BigBen(Vector2 p, float x, float base, float s) {
    // Heights scale with s: the shaft ends at 1.0 s, the clock block spans 0.96 to 1.16 s and the
    // roof ends at 1.5 s. The overlap of shaft and block leaves no seam.
    const float tower = Box(p - Vector2(x, base + 0.5f * s), Vector2(0.075f * s, 0.5f * s), 0.0f);
    const float clock = Box(p - Vector2(x, base + 1.06f * s), Vector2(0.095f * s, 0.1f * s), 0.0f);
    const std::vector<Vector2> roof = {{x - 0.095f * s, base + 1.16f * s}, {x + 0.095f * s, base + 1.16f * s}, {x, base + 1.5f * s}};
    return std::min(std::min(tower, clock), Polygon(p, roof));
}

// Centred on the clock block of BigBen, so both need the same x, base and s. It is a shape of its
// own because it is filled in another colour, after the tower.
float ClockFace(Vector2 p, float x, float base, float s) { return Circle(p - Vector2(x, base + 1.06f * s), 0.06f * s); }

float LondonEye(Vector2 p, Vector2 c, float r) {
    // The distance to the circle of radius r, less 0.012, gives a rim 0.024 thick. The thicknesses
    // here are fixed and do not scale with r.
    float d = std::abs(glm::length(p - c) - r) - 0.012f;
    for (int i = 0; i < 8; ++i) {
        // Each segment is a whole diameter, so 8 of them over half a turn make 16 spokes. The 16
        // cabins below step by the same angle, which puts one at each spoke's end.
        const float a = 3.14159265f * float(i) / 8.0f;
        const Vector2 dir(std::cos(a), std::sin(a));
        d = std::min(d, Segment(p, c - dir * r, c + dir * r) - 0.004f);
    }
    for (int i = 0; i < 16; ++i) {
        const float a = 6.2831853f * float(i) / 16.0f;
        d = std::min(d, Circle(p - c - r * Vector2(std::cos(a), std::sin(a)), 0.022f));
    }
    // The feet reach 1.15 r below the hub. With r = 0.38 that is 0.437, a little more than the
    // hub's height of 0.42 above the street, and the ground fill hides the excess.
    const float legs = std::min(Segment(p, c, c + Vector2(-0.3f * r, -1.15f * r)), Segment(p, c, c + Vector2(0.3f * r, -1.15f * r))) - 0.012f;
    return std::min(d, legs);
}

float Palm(Vector2 p, float x, float base, float h, float lean) {
    const Vector2 top(x + lean, base + h);
    float d = 1e9f;
    // The trunk bends a little toward its lean.
    Vector2 prev(x, base);
    for (int i = 1; i <= 6; ++i) {
        const float t = float(i) / 6.0f;
        // Height grows evenly but the sideways shift with the square: at half height the trunk has
        // moved only a quarter of its lean. At t = 1 it meets `top`, where the leaves start.
        const Vector2 cur(x + lean * t * t, base + h * t);
        d = std::min(d, Segment(p, prev, cur) - (0.022f - 0.008f * t));
        prev = cur;
    }
    for (int i = 0; i < 7; ++i) {
        // Seven leaves fan out from 9 to 171 degrees. The cosine term pulls the outer tips down,
        // to about 0.10 below the crown, while the middle leaf points 0.1 straight up.
        const float a = 3.14159265f * (0.05f + 0.9f * float(i) / 6.0f);
        const Vector2 tip = top + Vector2(std::cos(a) * 0.26f, std::sin(a) * 0.1f - 0.12f * std::abs(std::cos(a)));
        // Raising the midpoint above the straight line bends each leaf into an arch of two
        // segments.
        const Vector2 middle = (top + tip) * 0.5f + Vector2(0.0f, 0.05f);
        d = std::min(d, std::min(Segment(p, top, middle), Segment(p, middle, tip)) - 0.018f);
    }
    return d;
}

// Stacks four narrowing blocks and a mast. Each piece starts slightly below the top of the one
// under it (the first ends at 0.7 s, the second starts at 0.68 s), so no gap shows.
float EmpireState(Vector2 p, float x, float base, float s) {
    float d = Box(p - Vector2(x, base + 0.35f * s), Vector2(0.14f * s, 0.35f * s), 0.0f);
    d = std::min(d, Box(p - Vector2(x, base + 0.8f * s), Vector2(0.1f * s, 0.12f * s), 0.0f));
    d = std::min(d, Box(p - Vector2(x, base + 0.98f * s), Vector2(0.065f * s, 0.08f * s), 0.0f));
    d = std::min(d, Box(p - Vector2(x, base + 1.1f * s), Vector2(0.035f * s, 0.05f * s), 0.0f));
    d = std::min(d, Segment(p, Vector2(x, base + 1.1f * s), Vector2(x, base + 1.45f * s)) - 0.008f * s);
    return d;
}

float Eiffel(Vector2 p, float x, float base, float s) {
    // The outline runs up the left side to the tip at 1.55 s and down the right, mirrored about x;
    // move points in pairs to keep it symmetric.
    const std::vector<Vector2> outline = {{x - 0.42f * s, base},         {x - 0.16f * s, base + 0.42f * s}, {x - 0.07f * s, base + 0.95f * s},
                                          {x - 0.02f * s, base + 1.35f * s}, {x, base + 1.55f * s},          {x + 0.02f * s, base + 1.35f * s},
                                          {x + 0.07f * s, base + 0.95f * s}, {x + 0.16f * s, base + 0.42f * s}, {x + 0.42f * s, base}};
    // Cut from the foot of the outline, the half-ellipse leaves two legs, each 0.2 s wide at the
    // ground. It ends at 0.26 s, well below the first platform.
    const float arch = Ellipse(p - Vector2(x, base), Vector2(0.22f * s, 0.26f * s));
    float d = paint::Subtract(Polygon(p, outline), arch);
    d = std::min(d, Box(p - Vector2(x, base + 0.42f * s), Vector2(0.22f * s, 0.025f * s), 0.0f));
    d = std::min(d, Box(p - Vector2(x, base + 0.95f * s), Vector2(0.1f * s, 0.02f * s), 0.0f));
    return d;
}

// The ellipses are centred on the base line, so only their upper halves are meant to show; the
// ground painted later covers the rest.
float Hills(Vector2 p, float base) {
    return std::min(std::min(Ellipse(p - Vector2(-0.9f, base), Vector2(1.1f, 0.32f)), Ellipse(p - Vector2(0.5f, base), Vector2(1.3f, 0.24f))),
                    Ellipse(p - Vector2(1.8f, base), Vector2(0.9f, 0.3f)));
}

// Brings names to one form for comparison: "Los_Angeles" and "LOS ANGELES" both become
// "losangeles". The cast to unsigned char is needed because tolower is undefined for negative
// values.
std::string Squeezed(std::string_view name) {
    std::string out;
    for (char c : name)
        if (c != '_' && c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// The reference points into a static table, so it stays valid. There is no range check: `city`
// must be one of the four enumerators.
const CityLook& LookOf(City city) { return kLooks[static_cast<int>(city)]; }

std::optional<City> CityNamed(std::string_view name) {
    const std::string key = Squeezed(name);
    if (key == "london") return City::London;
    if (key == "losangeles") return City::LosAngeles;
    if (key == "newyork") return City::NewYork;
    if (key == "paris") return City::Paris;
    return std::nullopt;
}

// Paints from back to front: sky, sun or moon, far skyline, landmark, near skyline, ground.
// Reordering the steps changes what hides what.
void PaintCityBackdrop(City city, int width, int height, uint8_t* rgba) {
    paint::Painter pt(width, height, rgba);
    const CityLook& look = LookOf(city);
    const Vector2 half = pt.half();
    // Leaves 19% of the picture's height below the street line, as (1 - 0.62) / 2 = 0.19.
    const float base = -0.62f * half.y;  // the street
    auto inside = [](Vector2) { return -1.0f; };
    // The shape is negative everywhere, so the gradient covers the whole picture and overwrites
    // it. Below the street Smooth gives 0, plain horizon colour.
    pt.Fill(inside, [&](Vector2 p) { return V4(glm::mix(look.horizon, look.zenith, Smooth(base, half.y, p.y))); });

    // The sun or the moon, and the stars of the night.
    switch (city) {
        case City::London:
            pt.Fill([&](Vector2 p) { return Circle(p - Vector2(0.55f * half.x, 0.35f * half.y), 0.2f); }, Vector4(1.0f, 0.97f, 0.9f, 0.55f));
            for (int i = 0; i < 3; ++i) {
                const Vector2 c(-0.6f * half.x + float(i) * 0.9f, 0.55f * half.y - 0.1f * float(i));
                pt.Fill([&](Vector2 p) { return Ellipse(p - c, Vector2(0.45f, 0.07f)); }, Vector4(0.9f, 0.92f, 0.95f, 0.5f));
            }
            break;
        case City::LosAngeles:
            // The disc's lower edge is at base + 0.32 - 0.34, just under the street, so the ground
            // fill cuts it off and the sun appears to be setting.
            pt.Fill([&](Vector2 p) { return Circle(p - Vector2(-0.35f * half.x, base + 0.32f), 0.34f); }, Vector4(1.0f, 0.84f, 0.45f, 1.0f));
            break;
        case City::NewYork: {
            pt.Fill([&](Vector2 p) { return Circle(p - Vector2(0.62f * half.x, 0.6f * half.y), 0.11f); }, Vector4(0.96f, 0.95f, 0.86f, 1.0f));
            Dice dice(7);
            for (int i = 0; i < 40; ++i) {
                const Vector2 c(dice.Between(-half.x, half.x), dice.Between(0.0f, half.y));
                const float r = dice.Between(0.004f, 0.011f);
                // Only a small square around each star is visited instead of the whole picture for
                // all 40. Its half side of 0.02 leaves room around the largest radius, 0.011.
                pt.FillIn(Area{c - Vector2(0.02f), c + Vector2(0.02f)}, [&](Vector2 p) { return Circle(p - c, r); }, Vector4(1.0f, 1.0f, 0.95f, 0.9f));
            }
            break;
        }
        case City::Paris:
            pt.Fill([&](Vector2 p) { return Circle(p - Vector2(0.45f * half.x, base + 0.45f), 0.24f); }, Vector4(1.0f, 0.9f, 0.82f, 0.85f));
            break;
    }

    // The far colour leans to the horizon and the near one to the ground, which separates the two
    // rows of buildings in depth.
    const Vector4 far = V4(glm::mix(look.horizon, look.zenith * 0.5f, 0.45f));
    const Vector4 nearColor = V4(glm::mix(look.ground, look.zenith * 0.3f, 0.3f));
    if (city == City::LosAngeles) pt.Fill([&](Vector2 p) { return Hills(p, base + 0.02f); }, V4(glm::mix(look.horizon, look.ground, 0.45f)));
    // The seed differs by city (New York: 2 * 17 + 3 = 37) and from that of the near row, so the
    // rows do not repeat each other. No windows at this distance.
    DrawBuildings(pt, Skyline(uint32_t(city) * 17u + 3u, -half.x, half.x, base + 0.12f, base + (city == City::NewYork ? 0.75f : 0.4f), 0.08f, 0.2f),
                  base, far, nullptr, 0);

    const Vector4* windows = nullptr;
    const Vector4 litWindows(1.0f, 0.86f, 0.45f, 0.9f), dimWindows(1.0f, 0.9f, 0.7f, 0.35f);
    if (city == City::NewYork) windows = &litWindows;
    else windows = &dimWindows;
    // Landmarks go between the two skylines: in front of the far one, with their feet behind the
    // near one.
    switch (city) {
        case City::London: {
            const float x = -0.45f * half.x;
            pt.Fill([&](Vector2 p) { return LondonEye(p, Vector2(0.45f * half.x, base + 0.42f), 0.38f); }, nearColor);
            pt.Fill([&](Vector2 p) { return BigBen(p, x, base, 0.95f); }, nearColor);
            pt.Fill([&](Vector2 p) { return ClockFace(p, x, base, 0.95f); }, Vector4(1.0f, 0.93f, 0.7f, 1.0f));
            break;
        }
        case City::LosAngeles:
            for (int i = 0; i < 5; ++i) {
                // Palms stand at -0.85, -0.43, -0.01, 0.41 and 0.83 of the half width, alternating
                // in height (0.55 and 0.67) and in lean.
                const float x = -0.85f * half.x + float(i) * 0.42f * half.x;
                pt.Fill([&](Vector2 p) { return Palm(p, x, base, 0.55f + 0.12f * float(i % 2), 0.08f * (i % 2 == 0 ? 1.0f : -1.0f)); }, nearColor);
            }
            break;
        case City::NewYork:
            pt.Fill([&](Vector2 p) { return EmpireState(p, 0.15f * half.x, base, 0.95f); }, nearColor);
            break;
        case City::Paris:
            pt.Fill([&](Vector2 p) { return Eiffel(p, -0.2f * half.x, base, 0.9f); }, nearColor);
            break;
    }
    DrawBuildings(pt, Skyline(uint32_t(city) * 31u + 11u, -half.x, half.x, base + 0.05f, base + (city == City::NewYork ? 0.5f : 0.24f), 0.1f, 0.24f),
                  base, nearColor, windows, uint32_t(city));
    // Negative below the street line, so this fills everything under it. It comes last to cover
    // what reaches below: hills, the low sun and the wheel's feet.
    pt.Fill([&](Vector2 p) { return p.y - base; }, V4(look.ground));
}

// Paints in greys only, so that the tint of the image showing it sets the hue. The level changes
// just the number of folds: 7, 8 or 9, so level 4 has 8.
void PaintCurtain(City city, int level, int width, int height, uint8_t* rgba) {
    paint::Painter pt(width, height, rgba);
    const Vector2 half = pt.half();
    // Light velvet folds: the image's colour gives the hue.
    const float folds = 7.0f + float(level % 3);
    pt.Fill([](Vector2) { return -1.0f; },
            [&](Vector2 p) {
                // Runs from 0 to `folds` full turns across the width, one sine wave for each fold.
                // The inner sine of p.y below makes the folds sway instead of hanging dead
                // straight.
                const float u = (p.x / half.x * 0.5f + 0.5f) * folds * 6.2831853f;
                const float fold = 0.5f + 0.5f * std::sin(u + 0.6f * std::sin(p.y * 1.3f));
                // Squaring narrows the bright ridges. Light ranges from 0.68 in the creases to 1
                // on the ridges, and a point halfway gets 0.76.
                const float light = 0.68f + 0.32f * fold * fold;
                const float top = 1.0f - 0.12f * Smooth(0.6f * half.y, half.y, p.y);
                return Vector4(Vector3(light * top), 1.0f);
            });
    // The valance across the top, scalloped.
    pt.Fill(
        [&](Vector2 p) {
            // The absolute sine over -4 pi to 4 pi gives eight scallops across the width. They
            // hang up to 0.11 below the straight part, so the valance is 0.3 to 0.41 deep.
            const float scallop = 0.11f * std::abs(std::sin((p.x / half.x) * 3.14159265f * 4.0f));
            return (half.y - 0.3f - scallop) - p.y;
        },
        Vector4(0.92f, 0.92f, 0.92f, 1.0f));
    // The city's skyline woven in along the hem, slightly lighter.
    const float base = -half.y;
    const Vector4 woven(1.0f, 1.0f, 1.0f, 0.55f);
    auto motif = [&](Vector2 p) {
        switch (city) {
            case City::London: return BigBen(p, -0.3f * half.x, base, 1.2f);
            case City::LosAngeles: return Palm(p, -0.4f * half.x, base, 0.9f, 0.1f);
            case City::NewYork: return EmpireState(p, 0.3f * half.x, base, 1.2f);
            case City::Paris: return Eiffel(p, 0.0f, base, 1.1f);
        }
        // Positive, so a value outside the enum paints no motif.
        return 1.0f;
    };
    // The height of 2.0 must hold the tallest motif: BigBen at scale 1.2 reaches 1.5 * 1.2 = 1.8.
    pt.FillIn(Area{{-half.x, base}, {half.x, base + 2.0f}}, motif, woven);
}

// Builds one rule for each city, keyed by the object that is active while the city is played.
std::vector<SkyRule> CitySkies() {
    const std::pair<const char*, City> cities[] = {
        {"LONDON", City::London}, {"LOSANGELES", City::LosAngeles}, {"NEWYORK", City::NewYork}, {"PARIS", City::Paris}};
    std::vector<SkyRule> rules;
    for (const auto& [object, city] : cities) {
        const CityLook& look = LookOf(city);
        SkyRule r;
        r.whenActive = object;
        r.camera = "Main Camera";
        r.zenith = look.zenith;
        r.horizon = look.horizon;
        r.ground = look.ground;
        r.sunTint = look.sunTint;
        r.ambient = look.ambient;
        // Far landmarks fade a little into the horizon's colour.
        r.hazeStart = 60.0f;
        r.hazeEnd = 320.0f;
        rules.push_back(r);
    }
    return rules;
}

void RegisterBackdropSprites(SpriteRegistry& registry) {
    // Returning false marks the name as unknown, and painter and aspect are then left as they
    // were. The name must still carry its prefix, because three characters are cut off here.
    registry.RegisterFamily("BG_", [](std::string_view name, SpritePainter& painter, float& aspect) {
        std::string_view rest = name.substr(3);
        constexpr std::string_view kLocation = "Location_";
        if (rest.substr(0, kLocation.size()) == kLocation) {
            const auto city = CityNamed(rest.substr(kLocation.size()));
            if (!city) return false;
            // The city is captured by value, since the closure is used after this function and its
            // locals are gone.
            painter = [c = *city](int w, int h, uint8_t* rgba) { PaintCityBackdrop(c, w, h, rgba); };
            aspect = 1.8f;
            return true;
        }
        // "<City>_<NN>": a level's curtain.
        const size_t cut = rest.rfind('_');
        // The split is at the last underscore, so "Los_Angeles_07" gives the city "Los_Angeles"
        // and level 7. A name with no underscore, or with nothing after it, is refused.
        if (cut == std::string_view::npos || cut + 1 >= rest.size()) return false;
        const std::string_view digits = rest.substr(cut + 1);
        // At most four digits and nothing else, so stoi below neither throws nor overflows; the
        // largest level is 9999.
        if (digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        const auto city = CityNamed(rest.substr(0, cut));
        if (!city) return false;
        const int level = std::stoi(std::string(digits));
        painter = [c = *city, level](int w, int h, uint8_t* rgba) { PaintCurtain(c, level, w, h, rgba); };
        aspect = 9.0f / 16.0f;
        return true;
    });
}

}  // namespace render
