/*
 * Keeps a table of named pictures and paints them on request at whatever size the caller wants.
 * Most of the built-in ones are signed distance functions that Shape or Outlined wraps into a
 * painter, filled in white; a few paint their own colours or write pixels directly. The
 * constructor fills the table, then lets the thumbnail and backdrop code add theirs. Has, Aspect
 * and Paint all go through Find, which falls back on prefix families for names it doesn't know and
 * remembers the answers, so even a const lookup can change the caches.
 */
#include "render/Sprites.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "render/Backdrops.h"
#include "render/SpritePaint.h"
#include "render/Thumbnails.h"

namespace render {

using eng::Vector2;
using eng::Vector4;

namespace {

using paint::Box;
using paint::Circle;
using paint::Painter;
using paint::Polygon;
using paint::Segment;

constexpr float kPi = 3.14159265358979f;

const Vector4 kWhite{1.0f};

// Three layers, back to front: a dark disc, a smaller face that leaves 0.14 of it showing as the
// rim, and the letter. In another order the larger discs would hide what lies under them.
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
            // The stroke covers radii 0.34 to 0.58. Within 48 degrees of the rightward axis the
            // distance is measured to the nearer end of the arc instead, which leaves the opening
            // and gives each end a round cap of radius 0.12.
            const float r = 0.46f, t = 0.12f, gap = glm::radians(48.0f);
            const float a = std::atan2(p.y, p.x);
            if (std::abs(a) > gap) return std::abs(glm::length(p) - r) - t;
            const Vector2 e1 = r * Vector2(std::cos(gap), std::sin(gap)), e2(e1.x, -e1.y);
            return std::min(glm::length(p - e1), glm::length(p - e2)) - t;
        },
        Vector4(0.66f, 0.40f, 0.02f, 1.0f));
}

// Ten corners, 36 degrees apart from the top round, alternate between the outer and the inner
// radius.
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
        // The raw curve runs from y = -17 to about 11.9, so adding 2.5 centres it. Dividing by
        // 17.5 keeps it inside -1 .. 1: x reaches 16 / 17.5 = 0.91 and the lower tip is at -14.5 /
        // 17.5 = -0.83.
        v.emplace_back(x / 17.5f, (y + 2.5f) / 17.5f);
    }
    return v;
}

// The distance function also gets the picture's half extents, so a shape can stretch with a
// picture that isn't square. It is captured by value because the painter runs long after this call
// has returned.
SpritePainter Shape(std::function<float(Vector2, Vector2)> sd) {
    return [sd](int w, int h, uint8_t* rgba) {
        Painter pt(w, h, rgba);
        const Vector2 half = pt.half();
        pt.Fill([&](Vector2 p) { return sd(p, half); }, kWhite);
    };
}

// A white shape with a dark rim, for pictures that must read over a light runway too.
SpritePainter Outlined(std::function<float(Vector2, Vector2)> sd) {
    return [sd](int w, int h, uint8_t* rgba) {
        Painter pt(w, h, rgba);
        const Vector2 half = pt.half();
        // Keeps the rim at least one and a half pixels wide in small pictures: at 32 x 32 a pixel
        // is 0.0625 units, so the rim becomes 0.094 instead of 0.07.
        const float rim = std::max(0.07f, 1.5f * pt.pixel());
        // Taking the rim off the distance grows the shape outward by that much; the white fill
        // then covers all but the border.
        pt.Fill([&](Vector2 p) { return sd(p, half) - rim; }, Vector4(0.12f, 0.06f, 0.16f, 0.85f));
        pt.Fill([&](Vector2 p) { return sd(p, half); }, kWhite);
    };
}

// The hand points up. Its boxes overlap so that their union has no seams: the finger starts at y =
// -0.15, inside the palm, which reaches up to 0.07.
float HandShape(Vector2 p) {
    const float palm = Box(p - Vector2(0.05f, -0.35f), Vector2(0.45f, 0.42f), 0.2f);
    const float finger = Box(p - Vector2(-0.22f, 0.35f), Vector2(0.13f, 0.5f), 0.13f);
    const float thumb = Box(p - Vector2(-0.55f, -0.3f), Vector2(0.3f, 0.11f), 0.11f);
    return std::min(palm, std::min(finger, thumb));
}

// The shape turned anticlockwise by the angle.
std::function<float(Vector2, Vector2)> Rotated(float (*sd)(Vector2), float angleDegrees) {
    // Turning the shape one way means turning the sampled point the other way, hence the minus. At
    // 90 degrees the point (-1, 0) looks up the hand at (0, 1), so the finger ends up pointing
    // left.
    const float a = glm::radians(-angleDegrees), c = std::cos(a), s = std::sin(a);
    return [sd, c, s](Vector2 p, Vector2) { return sd(Vector2(p.x * c - p.y * s, p.x * s + p.y * c)); };
}

float Speaker(Vector2 p) {
    static const std::vector<Vector2> cone = {{-0.85f, 0.28f}, {-0.5f, 0.28f}, {-0.05f, 0.7f},
                                              {-0.05f, -0.7f}, {-0.5f, -0.28f}, {-0.85f, -0.28f}};
    return Polygon(p, cone);
}

// Arcs around the middle of the cone's mouth, at radii 0.38, 0.68 and so on. Beyond 0.8 radians
// (about 46 degrees) to either side the distance stays at 1e9, which a union ignores.
float Waves(Vector2 p, int count) {
    float d = 1e9f;
    const Vector2 q = p - Vector2(-0.05f, 0.0f);
    const float a = std::atan2(q.y, q.x);
    for (int i = 0; i < count; ++i) {
        const float r = 0.38f + 0.3f * float(i);
        if (std::abs(a) < 0.8f) d = std::min(d, std::abs(glm::length(q) - r) - 0.07f);
    }
    return d;
}

float Note(Vector2 p) {
    const float head1 = paint::Ellipse(p - Vector2(-0.42f, -0.55f), Vector2(0.26f, 0.19f));
    const float head2 = paint::Ellipse(p - Vector2(0.48f, -0.4f), Vector2(0.26f, 0.19f));
    const float stem1 = Box(p - Vector2(-0.2f, 0.0f), Vector2(0.055f, 0.58f), 0.0f);
    const float stem2 = Box(p - Vector2(0.7f, 0.15f), Vector2(0.055f, 0.58f), 0.0f);
    // The beam's corners sit on the outer edges and tops of the stems, such as x = -0.2 - 0.055 =
    // -0.255 at y = 0.58, so the two must be moved together.
    static const std::vector<Vector2> beam = {{-0.255f, 0.58f}, {0.755f, 0.73f}, {0.755f, 0.5f}, {-0.255f, 0.35f}};
    return std::min(std::min(std::min(head1, head2), std::min(stem1, stem2)), Polygon(p, beam));
}

// The corners describe an arrow pointing right, and the angle turns it anticlockwise, so 90 points
// it up.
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
    // Fills the picture to its edges whatever its proportions. The shorter half extent is 1, so
    // the corner radius comes out as 0.35 and corners stay circular in a wide picture.
    const SpritePainter rounded = Shape([](Vector2 p, Vector2 half) {
        return Box(p, half, std::min(0.35f, std::min(half.x, half.y)));
    });
    Register("RoundedRect", rounded, 2.0f);
    Register("Panel", rounded, 2.0f);
    Register("Button", rounded, 3.0f);
    Register("Star", Shape([](Vector2 p, Vector2) {
        static const std::vector<Vector2> pts = StarPoints(1.0f, 0.42f);
        // A star's lower points reach only y = -0.81 while its top is at 1. Adding to p moves the
        // shape down, to about -0.89 .. 0.92, which nearly centres it.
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
        // Segment gives an unsigned distance to a bare line; subtracting 0.14 makes it a stroke of
        // that half width with round ends. Both strokes share a corner point, so the joint is
        // round as well.
        return std::min(Segment(p, {-0.7f, 0.05f}, {-0.2f, -0.5f}), Segment(p, {-0.2f, -0.5f}, {0.75f, 0.6f})) - 0.14f;
    }));
    Register("Cross", Shape([](Vector2 p, Vector2) {
        return std::min(Segment(p, {-0.65f, -0.65f}, {0.65f, 0.65f}), Segment(p, {-0.65f, 0.65f}, {0.65f, -0.65f})) - 0.15f;
    }));
    Register("Lock", Shape([](Vector2 p, Vector2) {
        const float body = Box(p - Vector2(0, -0.3f), Vector2(0.7f, 0.55f), 0.12f);
        const Vector2 q = p - Vector2(0, 0.25f);
        // Half a ring above q.y = 0 and two straight legs below it. The body's top lies at that
        // same height (-0.3 + 0.55 = 0.25), so the legs are sunk in it and leave no gap.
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
            // Writes straight alpha without a Painter: white, fading from top to bottom, sampled
            // at row centres. With h = 4 the rows get 223, 159, 96 and 32.
            const uint8_t a = static_cast<uint8_t>(std::lround(255.0f * (1.0f - (y + 0.5f) / float(h))));
            for (int x = 0; x < w; ++x) {
                uint8_t* px = rgba + (size_t(y) * size_t(w) + size_t(x)) * 4;
                px[0] = px[1] = px[2] = 255;
                px[3] = a;
            }
        }
    });
    Register("Hand", Shape(Rotated(HandShape, 0.0f)));
    // The tutorial's hands point the way to swipe.
    Register("HandUp", Outlined(Rotated(HandShape, 0.0f)));
    Register("HandLeft", Outlined(Rotated(HandShape, 90.0f)));
    Register("HandDown", Outlined(Rotated(HandShape, 180.0f)));
    Register("HandRight", Outlined(Rotated(HandShape, -90.0f)));
    Register("Gift", Shape([](Vector2 p, Vector2) {
        const float box = Box(p - Vector2(0.0f, -0.3f), Vector2(0.7f, 0.5f), 0.06f);
        const float lid = Box(p - Vector2(0.0f, 0.3f), Vector2(0.82f, 0.14f), 0.05f);
        // Joined on after the ribbon's gap is cut, so the loops stay whole.
        const float bow = std::min(Circle(p - Vector2(-0.25f, 0.62f), 0.2f), Circle(p - Vector2(0.25f, 0.62f), 0.2f));
        // The ribbon shows as a gap down the middle of the box and lid.
        return std::min(paint::Subtract(std::min(box, lid), std::abs(p.x) - 0.07f), bow);
    }));
    Register("SoundOn", Shape([](Vector2 p, Vector2) { return std::min(Speaker(p), Waves(p, 2)); }));
    Register("SoundOff", Shape([](Vector2 p, Vector2) {
        const Vector2 q = p - Vector2(0.5f, 0.0f);
        return std::min(Speaker(p), std::min(Segment(q, {-0.28f, -0.28f}, {0.28f, 0.28f}), Segment(q, {-0.28f, 0.28f}, {0.28f, -0.28f})) - 0.09f);
    }));
    Register("MusicOn", Shape([](Vector2 p, Vector2) { return Note(p); }));
    Register("MusicOff", Shape([](Vector2 p, Vector2) {
        return std::min(Note(p), Segment(p, {-0.8f, -0.8f}, {0.8f, 0.8f}) - 0.08f);
    }));
    Register("Facebook", Shape([](Vector2 p, Vector2) {
        // A round badge with the "f" cut out.
        const float badge = Circle(p, 0.95f);
        const float stem = Box(p - Vector2(0.1f, -0.25f), Vector2(0.13f, 0.7f), 0.02f);
        const float bar = Box(p - Vector2(0.05f, 0.12f), Vector2(0.33f, 0.09f), 0.02f);
        const Vector2 q = p - Vector2(0.42f, 0.45f);
        // Left of its centre the hook is an arc, whose leftmost point falls on the stem's middle
        // (0.42 - 0.32 = 0.1); right of it, a level stroke that tapers off between 0.15 and 0.28.
        const float hook = q.x < 0.0f ? std::abs(glm::length(q) - 0.32f) - 0.13f : std::abs(q.y - 0.32f) - 0.13f + std::max(0.0f, q.x - 0.15f);
        return paint::Subtract(badge, std::min(std::min(stem, bar), hook));
    }));
    Register("Google", Shape([](Vector2 p, Vector2) {
        // A round badge with the "G" cut out: a ring open at the upper right, and its bar.
        const float badge = Circle(p, 0.95f);
        const float a = std::atan2(p.y, p.x);
        // A huge distance in the first 50 degrees above the rightward axis keeps that part of the
        // ring from being cut. The bar ends at x = 0.58, within the ring's stroke of 0.37 to 0.63,
        // so they join.
        const float ring = (a > 0.0f && a < glm::radians(50.0f)) ? 1e9f : std::abs(glm::length(p) - 0.5f) - 0.13f;
        const float bar = Box(p - Vector2(0.3f, 0.0f), Vector2(0.28f, 0.1f), 0.0f);
        return paint::Subtract(badge, std::min(ring, bar));
    }));
    Register("Trophy", Shape([](Vector2 p, Vector2) {
        // Keeps only the part of the disc below y = 0.6; the rim then covers the straight cut.
        const float bowl = paint::Intersect(Circle(p - Vector2(0.0f, 0.55f), 0.6f), p.y - 0.6f);
        const float rim = Box(p - Vector2(0.0f, 0.6f), Vector2(0.62f, 0.06f), 0.02f);
        const float handles = std::min(std::abs(Circle(p - Vector2(-0.58f, 0.4f), 0.22f)) - 0.06f,
                                       std::abs(Circle(p - Vector2(0.58f, 0.4f), 0.22f)) - 0.06f);
        const float stem = Box(p - Vector2(0.0f, -0.3f), Vector2(0.09f, 0.3f), 0.02f);
        const float base = Box(p - Vector2(0.0f, -0.72f), Vector2(0.45f, 0.13f), 0.05f);
        return std::min(std::min(std::min(bowl, rim), handles), std::min(stem, base));
    }));
    RegisterSet("", {"Coin"});
    // Both get this object by reference. Calling Default() from them instead would re-enter its
    // static while it is still being constructed.
    RegisterThumbnailSprites(*this);
    RegisterBackdropSprites(*this);
}

SpriteRegistry& SpriteRegistry::Default() {
    static SpriteRegistry registry;
    return registry;
}

void SpriteRegistry::Register(std::string name, SpritePainter painter, float aspect) {
    // Forgets an earlier refusal of this name. It must come before the next line, which moves the
    // name away.
    asked_.erase(name);
    painters_[std::move(name)] = Entry{std::move(painter), aspect > 0.0f ? aspect : 1.0f};
}

void SpriteRegistry::RegisterFamily(std::string prefix, SpriteFamily family) {
    families_[std::move(prefix)] = std::move(family);
    // Names refused so far may belong to the new family, so they must be asked again. Pictures
    // already made by a family stay in painters_ and keep winning over the new one.
    asked_.clear();
}

// Exact names come first, then names already refused, then the family with the longest matching
// prefix: with families "Ab" and "AbCd", "AbCdE" goes to the second. Only that family is asked; if
// it refuses, a shorter prefix gets no turn.
const SpriteRegistry::Entry* SpriteRegistry::Find(std::string_view name) const {
    if (auto it = painters_.find(name); it != painters_.end()) return &it->second;
    if (auto asked = asked_.find(name); asked != asked_.end()) return nullptr;  // found ones are painters
    const SpriteFamily* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [prefix, family] : families_) {
        if (name.substr(0, prefix.size()) == prefix && (!best || prefix.size() > bestLength)) {
            best = &family;
            bestLength = prefix.size();
        }
    }
    if (!best) return nullptr;
    Entry entry;
    const bool found = (*best)(name, entry.painter, entry.aspect) && entry.painter;
    // Remembers the refusal too, so a family isn't asked about the same bad name on each lookup.
    asked_.emplace(std::string(name), found);
    if (!found) return nullptr;
    if (!(entry.aspect > 0.0f)) entry.aspect = 1.0f;
    return &painters_.emplace(std::string(name), std::move(entry)).first->second;
}

bool SpriteRegistry::Has(std::string_view name) const { return Find(name) != nullptr; }

float SpriteRegistry::Aspect(std::string_view name) const {
    const Entry* e = Find(name);
    // An unknown name also gives 1, so use Has to tell it from a square picture.
    return e ? e->aspect : 1.0f;
}

bool SpriteRegistry::Paint(std::string_view name, int width, int height, std::vector<uint8_t>& rgba) const {
    const Entry* e = Find(name);
    // Checked before rgba is touched, so a failure leaves the caller's buffer as it was. The limit
    // caps a picture at 4096 * 4096 * 4 bytes, 64 MiB.
    if (!e || width < 1 || height < 1 || width > 4096 || height > 4096) return false;
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    e->painter(width, height, rgba.data());
    return true;
}

void SpriteRegistry::RegisterSet(std::string setName, std::vector<std::string> spriteNames) {
    // Replaces a whole set of the same name; the sprite names aren't checked against the
    // registered painters.
    sets_[std::move(setName)] = std::move(spriteNames);
}

std::string SpriteRegistry::SpriteInSet(std::string_view setName, int index) const {
    auto it = sets_.find(setName);
    // An unknown set and an index outside it both give an empty string; indices don't wrap round.
    if (it == sets_.end() || index < 0 || size_t(index) >= it->second.size()) return {};
    return it->second[size_t(index)];
}

}  // namespace render
