/*
 * Paints the wardrobe thumbnails from small JSON descriptions. The sprite family registered at the
 * end loads the description of a name, ParseThumbnail turns it into a ThumbnailLook, and the
 * painter handed back keeps that look and calls PaintThumbnail for the size asked. PaintThumbnail
 * gets the shape as functions from SilhouetteOf and fills rim, body, pattern, accent and details
 * in that order, later layers covering earlier ones. Shapes are functions of a point that are
 * negative inside and positive outside, so std::min joins two of them and subtracting a constant
 * grows one. When a name has no usable description, a clothes hanger is painted instead.
 */
#include "render/Thumbnails.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/storage/Resources.h"
#include "render/SpritePaint.h"
#include "render/Sprites.h"

namespace render {

using eng::Vector2;
using eng::Vector4;
using paint::Box;
using paint::Circle;
using paint::Ellipse;
using paint::Intersect;
using paint::Polygon;
using paint::Segment;
using paint::Subtract;

namespace {

constexpr const char* kFolder = "thumbnails";
constexpr const char* kPrefix = "TN_";

using Sd = std::function<float(Vector2)>;

// Names must match exactly, case included. The array size has to equal the number of entries: a
// larger one would leave null names, which ParseThumbnail would compare with a string.
constexpr std::array<std::pair<const char*, ThumbnailLook::Shape>, 13> kShapes = {{
    {"Hair", ThumbnailLook::Shape::Hair},         {"Hat", ThumbnailLook::Shape::Hat},
    {"Cap", ThumbnailLook::Shape::Cap},           {"Crown", ThumbnailLook::Shape::Crown},
    {"Top", ThumbnailLook::Shape::Top},           {"Jacket", ThumbnailLook::Shape::Jacket},
    {"Skirt", ThumbnailLook::Shape::Skirt},       {"Trousers", ThumbnailLook::Shape::Trousers},
    {"Shorts", ThumbnailLook::Shape::Shorts},     {"Shoe", ThumbnailLook::Shape::Shoe},
    {"Heel", ThumbnailLook::Shape::Heel},         {"Boot", ThumbnailLook::Shape::Boot},
    {"Face", ThumbnailLook::Shape::Face},
}};

constexpr std::array<std::pair<const char*, ThumbnailLook::Pattern>, 5> kPatterns = {{
    {"Plain", ThumbnailLook::Pattern::Plain},
    {"Floral", ThumbnailLook::Pattern::Floral},
    {"Stripes", ThumbnailLook::Pattern::Stripes},
    {"Dots", ThumbnailLook::Pattern::Dots},
    {"Sequins", ThumbnailLook::Pattern::Sequins},
}};

// The item's outline, the parts in its accent colour, and where its pattern goes.
struct Silhouette {
    Sd body;
    Sd accent;       // may be empty
    Sd patternArea;  // empty: the whole body
    Sd details;      // dark details drawn last (eyes, mouth); may be empty
    bool accentOnlyWhenGiven = false;  // no darker stand-in when the item has no accent colour
};

// Folds the left half onto the right, so a circle placed at x = 0.85 also shows at -0.85.
Vector2 Mirror(Vector2 p) { return Vector2(std::abs(p.x), p.y); }

// Builds the shape functions in coordinates with y upward, running from about -1 to 1. The
// functions outlive this call, so helper shapes are captured by value; the vertex tables are
// static, which lets the lambdas use them without a capture and builds them once.
Silhouette SilhouetteOf(ThumbnailLook::Shape shape) {
    using S = ThumbnailLook::Shape;
    Silhouette s;
    switch (shape) {
        case S::Hat: {
            auto crown = [](Vector2 p) { return Box(p - Vector2(0.0f, 0.1f), Vector2(0.5f, 0.42f), 0.28f); };
            s.body = [crown](Vector2 p) { return std::min(Ellipse(p - Vector2(0.0f, -0.32f), Vector2(0.92f, 0.2f)), crown(p)); };
            s.accent = [crown](Vector2 p) { return Intersect(crown(p), std::abs(p.y + 0.14f) - 0.09f); };
            break;
        }
        case S::Cap: {
            // The second term is negative above y = -0.22, the circle's centre, so the upper half
            // remains. Its top is at -0.22 + 0.64 = 0.42, where the button sits.
            auto dome = [](Vector2 p) { return Intersect(Circle(p - Vector2(-0.12f, -0.22f), 0.64f), -(p.y + 0.22f)); };
            auto visor = [](Vector2 p) { return Ellipse(p - Vector2(0.5f, -0.25f), Vector2(0.44f, 0.12f)); };
            auto button = [](Vector2 p) { return Circle(p - Vector2(-0.12f, 0.44f), 0.08f); };
            s.body = [=](Vector2 p) { return std::min(std::min(dome(p), visor(p)), button(p)); };
            s.accent = [=](Vector2 p) { return std::min(visor(p), button(p)); };
            break;
        }
        case S::Crown: {
            static const std::vector<Vector2> outline = {{-0.8f, -0.45f}, {0.8f, -0.45f}, {0.85f, 0.42f}, {0.42f, 0.02f},
                                                         {0.0f, 0.55f},   {-0.42f, 0.02f}, {-0.85f, 0.42f}};
            auto tips = [](Vector2 p) {
                return std::min(Circle(Mirror(p) - Vector2(0.85f, 0.45f), 0.1f), Circle(p - Vector2(0.0f, 0.58f), 0.1f));
            };
            // The tips reach past the outline, so they are joined to the body too; PaintThumbnail
            // cuts accents to the body and would otherwise clip them.
            s.body = [tips](Vector2 p) { return std::min(Polygon(p, outline), tips(p)); };
            s.accent = [tips](Vector2 p) {
                const float jewels = std::min(Circle(p - Vector2(0.0f, -0.2f), 0.11f), Circle(Mirror(p) - Vector2(0.45f, -0.22f), 0.08f));
                return std::min(jewels, tips(p));
            };
            break;
        }
        case S::Hair: {
            auto hair = [](Vector2 p) {
                const float mass = std::min(Circle(p - Vector2(0.0f, 0.15f), 0.74f), Box(p - Vector2(0.0f, -0.32f), Vector2(0.74f, 0.52f), 0.26f));
                // The face opening is an ellipse reaching y = 0.42, cut off at 0.28 to leave a
                // straight fringe.
                const float face = Intersect(Ellipse(p - Vector2(0.0f, -0.12f), Vector2(0.42f, 0.54f)), p.y - 0.28f);
                return Subtract(mass, face);
            };
            s.body = hair;
            // A hair band, when the item has an accent colour.
            s.accent = [hair](Vector2 p) { return Intersect(hair(p), std::abs(Circle(p - Vector2(0.0f, 0.15f), 0.6f)) - 0.06f); };
            // Without this, hair that names no accent would get a band in a colour derived from
            // its main one.
            s.accentOnlyWhenGiven = true;
            break;
        }
        case S::Top: {
            static const std::vector<Vector2> outline = {
                {-0.32f, 0.78f}, {-0.8f, 0.58f},  {-0.98f, 0.12f}, {-0.66f, 0.0f}, {-0.55f, 0.28f}, {-0.55f, -0.86f},
                {0.55f, -0.86f}, {0.55f, 0.28f},  {0.66f, 0.0f},   {0.98f, 0.12f}, {0.8f, 0.58f},   {0.32f, 0.78f}};
            auto body = [](Vector2 p) { return Subtract(Polygon(p, outline), Circle(p - Vector2(0.0f, 0.84f), 0.28f)); };
            s.body = body;
            // A circle 0.09 wider than the neck hole, 0.37 against 0.28, leaves a collar along its
            // edge.
            s.accent = [body](Vector2 p) { return Intersect(body(p), Circle(p - Vector2(0.0f, 0.84f), 0.37f)); };
            break;
        }
        case S::Jacket: {
            static const std::vector<Vector2> outline = {
                {-0.34f, 0.8f},  {-0.78f, 0.62f}, {-0.96f, -0.74f}, {-0.68f, -0.78f}, {-0.6f, 0.1f},   {-0.6f, -0.88f},
                {0.6f, -0.88f},  {0.6f, 0.1f},    {0.68f, -0.78f},  {0.96f, -0.74f},  {0.78f, 0.62f},  {0.34f, 0.8f}};
            static const std::vector<Vector2> opening = {{-0.2f, 0.9f}, {0.2f, 0.9f}, {0.0f, 0.05f}};
            static const std::vector<Vector2> lapel = {{0.2f, 0.8f}, {0.34f, 0.8f}, {0.3f, 0.35f}, {0.06f, -0.04f}, {0.0f, 0.05f}};
            s.body = [](Vector2 p) { return Subtract(Polygon(p, outline), Polygon(p, opening)); };
            s.accent = [](Vector2 p) {
                const float buttons = std::min(Circle(p - Vector2(0.0f, -0.25f), 0.055f), Circle(p - Vector2(0.0f, -0.5f), 0.055f));
                // Only the right lapel is in the table; Mirror supplies the left one.
                return std::min(Polygon(Mirror(p), lapel), buttons);
            };
            break;
        }
        case S::Skirt: {
            static const std::vector<Vector2> outline = {{-0.42f, 0.72f}, {0.42f, 0.72f}, {0.86f, -0.7f}, {-0.86f, -0.7f}};
            auto body = [](Vector2 p) { return Polygon(p, outline) - 0.03f; };
            s.body = body;
            // 0.56 - y is negative above 0.56, which leaves a waistband up to the grown edge at
            // 0.72 + 0.03 = 0.75.
            s.accent = [body](Vector2 p) { return Intersect(body(p), 0.56f - p.y); };
            break;
        }
        case S::Trousers:
        case S::Shorts: {
            static const std::vector<Vector2> trousers = {{-0.5f, 0.88f}, {0.5f, 0.88f}, {0.6f, -0.92f}, {0.1f, -0.92f},
                                                          {0.0f, 0.2f},   {-0.1f, -0.92f}, {-0.6f, -0.92f}};
            static const std::vector<Vector2> shorts = {{-0.56f, 0.6f}, {0.56f, 0.6f}, {0.78f, -0.45f}, {0.1f, -0.45f},
                                                        {0.0f, 0.02f},  {-0.1f, -0.45f}, {-0.78f, -0.45f}};
            // The lambdas copy this pointer, not the local variable's address, and it points at a
            // static table that stays alive.
            const std::vector<Vector2>* outline = shape == S::Trousers ? &trousers : &shorts;
            const float waist = shape == S::Trousers ? 0.74f : 0.46f;
            s.body = [outline](Vector2 p) { return Polygon(p, *outline) - 0.02f; };
            s.accent = [outline, waist](Vector2 p) { return Intersect(Polygon(p, *outline) - 0.02f, waist - p.y); };
            break;
        }
        case S::Shoe: {
            static const std::vector<Vector2> upper = {{-0.82f, -0.3f}, {-0.82f, 0.22f}, {-0.55f, 0.32f}, {-0.2f, 0.12f},
                                                       {0.35f, -0.02f}, {0.78f, -0.12f}, {0.88f, -0.3f}};
            auto sole = [](Vector2 p) { return Box(p - Vector2(0.03f, -0.38f), Vector2(0.92f, 0.09f), 0.07f); };
            s.body = [sole](Vector2 p) { return std::min(Polygon(p, upper) - 0.05f, sole(p)); };
            s.accent = sole;
            break;
        }
        case S::Heel: {
            static const std::vector<Vector2> upper = {{-0.8f, 0.34f}, {-0.56f, 0.4f}, {-0.34f, 0.1f}, {0.2f, -0.3f},  {0.6f, -0.38f},
                                                       {0.92f, -0.52f}, {0.86f, -0.62f}, {0.2f, -0.56f}, {-0.5f, 0.04f}, {-0.8f, 0.1f}};
            static const std::vector<Vector2> spike = {{-0.8f, 0.12f}, {-0.6f, 0.06f}, {-0.63f, -0.78f}, {-0.72f, -0.78f}};
            auto sole = [](Vector2 p) {
                return std::min(Segment(p, {-0.52f, 0.02f}, {0.2f, -0.6f}), Segment(p, {0.2f, -0.6f}, {0.88f, -0.63f})) - 0.05f;
            };
            s.body = [sole](Vector2 p) { return std::min(std::min(Polygon(p, upper) - 0.03f, Polygon(p, spike)), sole(p)); };
            s.accent = [sole](Vector2 p) { return std::min(sole(p), Polygon(p, spike)); };
            break;
        }
        case S::Boot: {
            static const std::vector<Vector2> foot = {{-0.62f, -0.2f}, {-0.62f, -0.64f}, {0.85f, -0.64f},
                                                      {0.85f, -0.46f}, {0.4f, -0.3f},    {0.02f, -0.2f}};
            auto sole = [](Vector2 p) {
                return std::min(Box(p - Vector2(0.12f, -0.72f), Vector2(0.76f, 0.08f), 0.04f),
                                Box(p - Vector2(-0.5f, -0.74f), Vector2(0.13f, 0.12f), 0.02f));
            };
            s.body = [sole](Vector2 p) {
                const float shaft = Box(p - Vector2(-0.3f, 0.28f), Vector2(0.32f, 0.62f), 0.06f);
                return std::min(std::min(shaft, Polygon(p, foot) - 0.04f), sole(p));
            };
            s.accent = sole;
            break;
        }
        case S::Face: {
            s.body = [](Vector2 p) { return Ellipse(p - Vector2(0.0f, -0.02f), Vector2(0.66f, 0.86f)); };
            // Make-up: eye shadow and lips.
            s.accent = [](Vector2 p) {
                return std::min(Ellipse(Mirror(p) - Vector2(0.25f, 0.17f), Vector2(0.2f, 0.13f)),
                                Ellipse(p - Vector2(0.0f, -0.45f), Vector2(0.22f, 0.09f)));
            };
            s.patternArea = [](Vector2 p) { return Circle(Mirror(p) - Vector2(0.36f, -0.2f), 0.17f); };
            s.details = [](Vector2 p) {
                const Vector2 m = Mirror(p);
                // These lie at the centre of the eye whites that PaintThumbnail draws at (0.25,
                // 0.12), so both places must change together.
                const float pupils = Circle(m - Vector2(0.25f, 0.12f), 0.05f);
                const float brows = Segment(m, {0.12f, 0.36f}, {0.38f, 0.38f}) - 0.025f;
                const float mouth = Segment(p, {-0.18f, -0.45f}, {0.18f, -0.45f}) - 0.012f;
                return std::min(std::min(pupils, brows), mouth);
            };
            break;
        }
    }
    return s;
}

// Rounds down rather than toward zero, so Fract(-0.25) is 0.75 and patterns repeat evenly across
// the middle of the picture.
float Fract(float v) { return v - std::floor(v); }

// Pattern shapes in the painting space (negative inside), repeated across the picture.
float Stripes(Vector2 p) {
    // Dividing by the square root of two turns x + y into a true distance across the stripes, so
    // the 0.28 period and the width hold at this slant.
    const float u = (p.x + p.y) * 0.70710678f;
    // A stripe is where the distance from the middle of its period is below 0.055: 0.11 of colour,
    // then 0.17 of gap.
    return std::abs(Fract(u / 0.28f) - 0.5f) * 0.28f - 0.055f;
}

// Returns the offset from the centre of the cell p falls in, and the cell's number in index. With
// period 0.3, x = 0.4 is in cell 1, whose centre is 0.45, so the result is -0.05.
Vector2 Cell(Vector2 p, float period, Vector2& index) {
    index = glm::floor(p / period);
    return (p / period - index - Vector2(0.5f)) * period;
}

float Dots(Vector2 p) {
    Vector2 index;
    const Vector2 q = Cell(p + Vector2(0.0f, 0.0f), 0.3f, index);
    // A shape is tested in its own cell only, so it has to fit there: 0.065 stays below half the
    // period, 0.15.
    return Circle(q, 0.065f);
}

float Sequins(Vector2 p) {
    Vector2 index;
    // The period must stay equal to the one in SequinColour, or colours would change in the middle
    // of a sequin.
    const Vector2 q = Cell(p, 0.15f, index);
    return Circle(q, 0.05f);
}

float Flowers(Vector2 p) {
    Vector2 index;
    const Vector2 q = Cell(p + Vector2(0.1f, 0.05f), 0.42f, index);
    float d = 1e9f;
    for (int k = 0; k < 5; ++k) {
        const float a = 6.2831853f * float(k) / 5.0f + 0.3f;
        // Five petals at 72 degree steps. The farthest reach is 0.075 + 0.058 = 0.133, within the
        // cell's half of 0.21.
        d = std::min(d, Circle(q - 0.075f * Vector2(std::cos(a), std::sin(a)), 0.058f));
    }
    return d;
}

float FlowerHearts(Vector2 p) {
    Vector2 index;
    // Shift and period repeat those of Flowers, which puts each heart in the middle of its petals.
    return Circle(Cell(p + Vector2(0.1f, 0.05f), 0.42f, index), 0.04f);
}

// Sequins catch the light unevenly: some cells lighter than others.
Vector4 SequinColour(Vector2 p, const Vector4& base) {
    Vector2 index;
    Cell(p, 0.15f, index);
    // A fixed hash of the cell number gives h from 0 up to 1, the same on each paint, so the share
    // of white runs from 0.15 to 0.7.
    const float h = Fract(std::sin(index.x * 12.9898f + index.y * 78.233f) * 43758.5453f);
    return paint::Mix(base, Vector4(1.0f), 0.15f + 0.55f * h);
}

}  // namespace

// Writes to out only on success; on failure error says why and out keeps its old value. Keys it
// does not know are ignored.
bool ParseThumbnail(std::string_view json, ThumbnailLook& out, std::string& error) {
    // Without exceptions a syntax error yields a discarded value, which is not an object and fails
    // the next test.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    ThumbnailLook look;
    // True when the value was read, or when an optional key is absent; then value keeps what it
    // held, which is how Pattern stays "Plain".
    auto text = [&](const char* key, std::string& value, bool required) {
        auto it = doc.find(key);
        if (it == doc.end()) {
            if (required) error = eng::Cat("no ", key);
            return !required;
        }
        if (!it->is_string()) {
            error = eng::Cat(key, " is not a text");
            return false;
        }
        value = it->get<std::string>();
        return true;
    };
    std::string shape, color, accent, pattern = "Plain";
    if (!text("Shape", shape, true) || !text("Color", color, true) || !text("Accent", accent, false) ||
        !text("Pattern", pattern, false))
        return false;
    bool shapeKnown = false;
    for (const auto& [name, value] : kShapes)
        if (shape == name) {
            look.shape = value;
            shapeKnown = true;
        }
    if (!shapeKnown) {
        error = "unknown Shape";
        return false;
    }
    bool patternKnown = false;
    for (const auto& [name, value] : kPatterns)
        if (pattern == name) {
            look.pattern = value;
            patternKnown = true;
        }
    if (!patternKnown) {
        error = "unknown Pattern";
        return false;
    }
    // Seven characters are the # and six digits, so a form with alpha digits is refused.
    if (color.size() != 7 || !paint::ParseHexColor(color, look.color)) {
        error = "Color is not #RRGGBB";
        return false;
    }
    if (!accent.empty()) {
        if (accent.size() != 7 || !paint::ParseHexColor(accent, look.accent)) {
            error = "Accent is not #RRGGBB";
            return false;
        }
        look.hasAccent = true;
    }
    out = look;
    return true;
}

void PaintThumbnail(const ThumbnailLook& look, int width, int height, uint8_t* rgba) {
    paint::Painter pt(width, height, rgba);
    const Silhouette s = SilhouetteOf(look.shape);
    const Vector4 main = look.color;
    const bool dark = paint::Luminance(main) < 0.3f;
    // A thin rim keeps dark items visible on dark tiles and light ones on light tiles.
    const Vector4 rim = dark ? paint::Mix(main, Vector4(1.0f), 0.45f) : paint::Darker(main, 0.55f);
    // Used for pattern and accent. Without an accent colour it is derived from the main one,
    // lighter for dark items and darker for others, so it still stands out.
    const Vector4 second = look.hasAccent ? look.accent : (dark ? paint::Mix(main, Vector4(1.0f), 0.3f) : paint::Darker(main, 0.62f));
    // At least one and a half pixels, so the rim survives small sizes: a pixel() of 0.03 gives
    // 0.045, one of 0.01 gives the fixed 0.035.
    const float rimWidth = std::max(0.035f, 1.5f * pt.pixel());

    pt.Fill([&](Vector2 p) { return s.body(p) - rimWidth; }, rim);
    pt.Fill(s.body, [&](Vector2 p) {
        // At y = 1 t is 1 and the colour gets 12% white, at y = 0 6%, at y = -1 none.
        const float t = eng::Clamp01(0.5f + 0.5f * p.y);  // a little lighter toward the top
        return paint::Mix(main, Vector4(1.0f), 0.12f * t);
    });
    const Sd area = s.patternArea ? s.patternArea : s.body;
    auto within = [&](float (*pattern)(Vector2)) {
        // area and s are held by reference, so the result may not be kept beyond this function.
        // Cutting to the body keeps the pattern off the rim.
        return [&area, &s, pattern](Vector2 p) { return Intersect(Intersect(area(p), s.body(p)), pattern(p)); };
    };
    switch (look.pattern) {
        case ThumbnailLook::Pattern::Plain: break;
        case ThumbnailLook::Pattern::Stripes: pt.Fill(within(Stripes), second); break;
        case ThumbnailLook::Pattern::Dots: pt.Fill(within(Dots), second); break;
        case ThumbnailLook::Pattern::Sequins:
            pt.Fill(within(Sequins), [&](Vector2 p) { return SequinColour(p, second); });
            break;
        case ThumbnailLook::Pattern::Floral:
            pt.Fill(within(Flowers), second);
            pt.Fill(within(FlowerHearts), paint::Mix(second, Vector4(1.0f, 0.95f, 0.4f, 1.0f), 0.7f));
            break;
    }
    // accent may be an empty function, and calling one throws, so it is tested first.
    if (s.accent && (look.hasAccent || !s.accentOnlyWhenGiven)) pt.Fill([&](Vector2 p) { return Intersect(s.accent(p), s.body(p) - 0.001f); }, second);
    // The whites cannot be among the details, which share one dark colour, and they come before
    // them so the pupils stay visible.
    if (look.shape == ThumbnailLook::Shape::Face) {
        // Eyes over the eye shadow.
        pt.Fill([](Vector2 p) { return Ellipse(Mirror(p) - Vector2(0.25f, 0.12f), Vector2(0.13f, 0.08f)); }, Vector4(1.0f));
    }
    if (s.details) pt.Fill(s.details, Vector4(0.16f, 0.12f, 0.12f, 1.0f));
}

void PaintThumbnailPlaceholder(int width, int height, uint8_t* rgba) {
    paint::Painter pt(width, height, rgba);
    pt.Fill(
        [](Vector2 p) {
            const float bar = std::min(Segment(p, {-0.85f, -0.42f}, {0.85f, -0.42f}),
                                       std::min(Segment(p, {-0.85f, -0.42f}, {0.0f, 0.22f}), Segment(p, {0.85f, -0.42f}, {0.0f, 0.22f})));
            const Vector2 q = p - Vector2(0.0f, 0.44f);
            const float a = std::atan2(q.y, q.x);
            // The hook: most of a circle, open at the lower left, then down to the bar.
            const float hook = (a > -2.4f || a < -3.0f) && a < 2.9f ? std::abs(glm::length(q) - 0.16f) : 1e9f;
            const float neck = Segment(p, {0.0f, 0.22f}, {0.0f, 0.28f});
            // Bare lines have no inside; taking 0.055 off turns them into strokes 0.11 wide.
            return std::min(std::min(bar, hook), neck) - 0.055f;
        },
        Vector4(0.62f, 0.62f, 0.66f, 1.0f));
}

void RegisterThumbnailSprites(SpriteRegistry& registry) {
    // The placeholder under a name of its own, for screens that show "some clothing".
    registry.Register("Hanger", PaintThumbnailPlaceholder);
    // Returns true on every path, so any name given to this family counts as known and at worst
    // shows the hanger.
    registry.RegisterFamily(kPrefix, [](std::string_view name, SpritePainter& painter, float& aspect) {
        aspect = 1.0f;
        painter = PaintThumbnailPlaceholder;
        const std::string label = eng::Cat(kFolder, "/", name);
        if (!eng::IsValidResourceName(name)) {
            // Item ids come from the server: say what was refused without writing it out raw.
            eng::Log::Warning(eng::Cat("Thumbnails: a thumbnail name of ", name.size(),
                                       " characters is not a valid resource name; drawing the placeholder"));
            return true;
        }
        if (!eng::Resources::Exists(kFolder, name)) {
            eng::Log::Warning(eng::Cat("Thumbnails: no description ", label, "; drawing the placeholder"));
            return true;
        }
        const auto text = eng::Resources::LoadText(kFolder, name);
        ThumbnailLook look;
        // Stands for a failed load; ParseThumbnail replaces it with its own reason.
        std::string error = "could not be read";
        // The load can fail although Exists said yes, and the left test keeps an empty result from
        // being dereferenced.
        if (!text || !ParseThumbnail(*text, look, error)) {
            eng::Log::Warning(eng::Cat("Thumbnails: the description ", label, " is broken (", error, "); drawing the placeholder"));
            return true;
        }
        // look is captured by value because the painter is called after this function has
        // returned.
        painter = [look](int w, int h, uint8_t* rgba) { PaintThumbnail(look, w, h, rgba); };
        return true;
    });
}

}  // namespace render
