// Sprites painted from the game's content: the wardrobe's thumbnails and the cities' backdrops.
// No window needed. Contact sheets go to render-screenshots/ in the build folder.

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Resources.h"
#include "render/Backdrops.h"
#include "render/Sprites.h"
#include "render/Thumbnails.h"

using namespace render;
using eng::Vector3;

namespace {

// Paints sprites by name through a SpriteRegistry into plain RGBA buffers and judges them by
// measurement, such as coverage, closeness to a colour and mean colour, instead of against stored
// pictures. Paint fills a Pixels, whose methods do the measuring, and ContactSheet writes the same
// buffers out for a person to look at. The fixture points the process-wide resource root at the
// content folder before each test and clears it afterwards. Tests that count warnings open their
// log capture before the registry exists, so nothing logged while a sprite is looked up or painted
// escapes the count.
struct Pixels {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // (r, g, b, a) at a pixel, rows top first.
    eng::Vector4 At(int x, int y) const {
        // Four bytes a pixel, row after row: in a picture 360 wide, (5, 2) starts at byte (2 * 360
        // + 5) * 4 = 2900. Nothing checks the range, so x and y must lie inside the picture.
        const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return eng::Vector4(p[0], p[1], p[2], p[3]) / 255.0f;
    }
    float OpaqueShare() const {
        int n = 0;
        // Starts at byte 3 and steps by 4, so it reads alpha alone. Alpha of exactly 128 doesn't
        // count.
        for (size_t i = 3; i < rgba.size(); i += 4) n += rgba[i] > 128 ? 1 : 0;
        return float(n) / float(w * h);
    }
    // Share of the opaque pixels within tolerance of a colour.
    float ShareNear(Vector3 c, float tolerance) const {
        int n = 0, all = 0;
        // Alpha must exceed 200 here, stricter than in OpaqueShare, so half-covered edge pixels
        // don't blur the colour measurement.
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (rgba[i + 3] > 200) {
                ++all;
                const Vector3 d = glm::abs(Vector3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f - c);
                // The worst channel decides: with a tolerance of 0.2, red, green and blue must
                // each be within about 51 of 255 steps.
                n += std::max(d.x, std::max(d.y, d.z)) <= tolerance ? 1 : 0;
            }
        // A picture with no opaque pixels scores 0, so a blank one fails a minimum-share check
        // instead of dividing by zero.
        return all ? float(n) / float(all) : 0.0f;
    }
    // Mean colour of the opaque pixels.
    Vector3 MeanOpaque() const {
        Vector3 sum(0.0f);
        int n = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (rgba[i + 3] > 200) {
                sum += Vector3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
                ++n;
            }
        return n ? sum / float(n) : sum;
    }
};

// Uses EXPECT because gtest's ASSERT macros need a function returning void; a failed paint is
// reported and the caller carries on.
Pixels Paint(const SpriteRegistry& reg, const std::string& name, int w, int h) {
    Pixels p;
    p.w = w;
    p.h = h;
    EXPECT_TRUE(reg.Paint(name, w, h, p.rgba)) << name;
    return p;
}

// Lays pictures side by side (on a mid grey, like a tile) and writes them as one PNG.
void ContactSheet(const std::string& file, const std::vector<Pixels>& pictures, int columns) {
    if (pictures.empty()) return;
    // The first picture sets the cell size, with a 2 pixel margin on every side, so the others
    // must not be larger. Pictures of 96 by 96 get cells of 100 by 100.
    const int cw = pictures[0].w + 4, ch = pictures[0].h + 4;
    // Division rounded up: 10 pictures in 8 columns give (10 + 7) / 8 = 2 rows.
    const int rows = (int(pictures.size()) + columns - 1) / columns;
    // Starts fully transparent, and the margins and unused cells stay so.
    std::vector<uint8_t> sheet(size_t(cw * columns) * size_t(ch * rows) * 4, 0);
    const int sw = cw * columns;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Pixels& p = pictures[i];
        // Picture 9 in 8 columns lands in column 1 of row 1; with cells of 100 its corner is at
        // (102, 102).
        const int ox = int(i % size_t(columns)) * cw + 2, oy = int(i / size_t(columns)) * ch + 2;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const eng::Vector4 c = p.At(x, y);
                const Vector3 bg(0.36f, 0.33f, 0.4f);
                // Blends by the pixel's own alpha, so the written pixel can be fully opaque and
                // soft edges still show.
                const Vector3 out = glm::mix(bg, Vector3(c), c.a);
                uint8_t* d = &sheet[(size_t(oy + y) * size_t(sw) + size_t(ox + x)) * 4];
                d[0] = uint8_t(out.r * 255.0f);
                d[1] = uint8_t(out.g * 255.0f);
                d[2] = uint8_t(out.b * 255.0f);
                d[3] = 255;
            }
    }
    const std::filesystem::path dir = std::filesystem::path(CATWALK_BINARY_DIR) / "render-screenshots";
    std::filesystem::create_directories(dir);
    stbi_write_png((dir / file).string().c_str(), sw, ch * rows, 4, sheet.data(), sw * 4);
}

// Counts lines at exactly the Warning level; lines of other levels don't add to it.
int Warnings(eng::LogCapture& log) {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.level == eng::LogLevel::Warning ? 1 : 0;
    return n;
}

std::string Joined(eng::LogCapture& log) {
    std::string all;
    for (const auto& line : log.Texts()) all += line + "\n";
    return all;
}

class ContentSprites : public ::testing::Test {
protected:
    void SetUp() override { eng::Resources::SetRoot(std::filesystem::path(CATWALK_SOURCE_DIR) / "content"); }
    // Runs after a test that set its own root too, so no root leaks into the next test.
    void TearDown() override { eng::Resources::SetRoot({}); }
};

std::vector<std::string> ThumbnailNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CATWALK_SOURCE_DIR) / "content/thumbnails"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory iteration has no promised order; sorting keeps each item in the same place on the
    // contact sheet.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(ContentSprites, EveryThumbnailInTheContentPaintsItsItemInItsColour) {
    eng::ScopedLogCapture log;
    SpriteRegistry reg;
    const auto names = ThumbnailNames();
    // Without this an empty folder would let the loop below pass without checking anything.
    ASSERT_GE(names.size(), 10u);
    std::vector<Pixels> sheet;
    for (const std::string& name : names) {
        ASSERT_TRUE(reg.Has(name)) << name;
        const Pixels p = Paint(reg, name, 96, 96);
        // A silhouette that fills a fair part of its square, with clear corners.
        EXPECT_GT(p.OpaqueShare(), 0.18f) << name;
        EXPECT_LT(p.OpaqueShare(), 0.85f) << name;
        EXPECT_LT(p.At(1, 1).a, 0.1f) << name;
        // Mostly the item's own colour.
        const auto text = eng::Resources::LoadText("thumbnails", name);
        ASSERT_TRUE(text);
        ThumbnailLook look;
        std::string error;
        ASSERT_TRUE(ParseThumbnail(*text, look, error)) << name << ": " << error;
        // The expected colour comes from the same description the painter uses, so recolouring an
        // item needs no change here.
        EXPECT_GT(p.ShareNear(Vector3(look.color), 0.2f), 0.3f) << name;
        sheet.push_back(p);
    }
    ContactSheet("thumbnails.png", sheet, 8);
    EXPECT_EQ(Warnings(*log), 0) << Joined(*log);
}

TEST_F(ContentSprites, DescriptionsAreCheckedMemberByMember) {
    struct Case {
        const char* name;
        const char* json;
        const char* error;  // empty: accepted
    };
    // Errors are compared as whole texts, so rewording a message in ParseThumbnail means changing
    // this table too.
    const Case cases[] = {
        {"complete", R"({"Shape":"Hat","Color":"#F4D03F","Accent":"#C0392B","Pattern":"Floral"})", ""},
        {"pattern and accent are optional", R"({"Shape":"Boot","Color":"#212121"})", ""},
        {"unknown members are ignored", R"({"Shape":"Face","Color":"#DEAD8F","Note":1})", ""},
        {"no shape", R"({"Color":"#212121"})", "no Shape"},
        {"no colour", R"({"Shape":"Hat"})", "no Color"},
        {"unknown shape", R"({"Shape":"Scarf","Color":"#212121"})", "unknown Shape"},
        {"unknown pattern", R"({"Shape":"Hat","Color":"#212121","Pattern":"Tartan"})", "unknown Pattern"},
        {"short colour", R"({"Shape":"Hat","Color":"#FFF"})", "Color is not #RRGGBB"},
        {"colour with alpha", R"({"Shape":"Hat","Color":"#FFFFFFFF"})", "Color is not #RRGGBB"},
        {"bad accent", R"({"Shape":"Hat","Color":"#FFFFFF","Accent":"red"})", "Accent is not #RRGGBB"},
        {"colour is a number", R"({"Shape":"Hat","Color":255})", "Color is not a text"},
        {"not an object", R"(["Hat"])", "not a JSON object"},
        {"not JSON", R"({"Shape":)", "not a JSON object"},
    };
    for (const Case& c : cases) {
        ThumbnailLook look;
        std::string error;
        const bool ok = ParseThumbnail(c.json, look, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << c.name;
        if (!ok) {
            EXPECT_EQ(error, c.error) << c.name;
        }
    }
    ThumbnailLook look;
    std::string error;
    ASSERT_TRUE(ParseThumbnail(R"({"Shape":"Cap","Color":"#FF0000","Accent":"#00ff00","Pattern":"Dots"})", look, error));
    EXPECT_EQ(look.shape, ThumbnailLook::Shape::Cap);
    EXPECT_EQ(look.pattern, ThumbnailLook::Pattern::Dots);
    // Exact comparison works because the bytes 0 and 255 become exactly 0 and 1. A colour without
    // alpha digits comes out opaque.
    EXPECT_EQ(look.color, eng::Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(look.hasAccent);
    EXPECT_EQ(look.accent, eng::Vector4(0.0f, 1.0f, 0.0f, 1.0f));
}

TEST_F(ContentSprites, MissingBrokenOrUnsafeThumbnailsDrawThePlaceholderWithOneWarningEach) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "catwalk_render_thumbs";
    std::filesystem::create_directories(dir / "thumbnails");
    std::ofstream(dir / "thumbnails" / "TN_Broken.json") << R"({"Shape":"Scarf","Color":"#FFFFFF"})";
    std::ofstream(dir / "thumbnails" / "TN_Good.json") << R"({"Shape":"Top","Color":"#FF0000"})";
    // Replaces the root the fixture set, so only the two files written above can be found.
    eng::Resources::SetRoot(dir);
    eng::ScopedLogCapture log;
    SpriteRegistry reg;

    // Painted at the same 64 by 64 as the sprites below, since the buffers are compared byte for
    // byte.
    std::vector<uint8_t> placeholder(64 * 64 * 4);
    PaintThumbnailPlaceholder(64, 64, placeholder.data());
    for (const char* name : {"TN_Missing", "TN_Broken", "TN_../thumbnails/TN_Good", "TN_Bad\nName"}) {
        // The second round shows that a failure is remembered: eight paints, yet one warning for
        // each of the four names.
        for (int twice = 0; twice < 2; ++twice) {
            ASSERT_TRUE(reg.Has(name)) << name;
            const Pixels p = Paint(reg, name, 64, 64);
            EXPECT_EQ(p.rgba, placeholder) << name;
        }
    }
    // Proves that the temporary root is really read and that the placeholder comparison can fail.
    EXPECT_NE(Paint(reg, "TN_Good", 64, 64).rgba, placeholder);
    EXPECT_EQ(log->Count("Thumbnails: no description thumbnails/TN_Missing; drawing the placeholder"), 1);
    EXPECT_EQ(log->Count("Thumbnails: the description thumbnails/TN_Broken is broken (unknown Shape); drawing the placeholder"), 1);
    // An invalid name is logged by its length only, so the line break in the last name never
    // reaches the log.
    EXPECT_EQ(log->Count("Thumbnails: a thumbnail name of 24 characters is not a valid resource name; drawing the placeholder"), 1);
    EXPECT_EQ(log->Count("Thumbnails: a thumbnail name of 11 characters is not a valid resource name; drawing the placeholder"), 1);
    EXPECT_EQ(Warnings(*log), 4) << Joined(*log);
    std::filesystem::remove_all(dir);
}

TEST_F(ContentSprites, EveryCityHasABackdropAndLevelCurtains) {
    eng::ScopedLogCapture log;
    SpriteRegistry reg;
    std::vector<Pixels> sheet;
    const char* cities[] = {"London", "LosAngeles", "NewYork", "Paris"};
    for (const char* city : cities) {
        const std::string name = std::string("BG_Location_") + city;
        ASSERT_TRUE(reg.Has(name)) << name;
        EXPECT_NEAR(reg.Aspect(name), 1.8f, 1e-4f);
        const Pixels p = Paint(reg, name, 360, 200);
        EXPECT_GT(p.OpaqueShare(), 0.99f) << name;
        // Sky at the top in the city's colours, a dark street at the bottom.
        const CityLook& look = LookOf(*CityNamed(city));
        const eng::Vector4 top = p.At(5, 2);
        EXPECT_LT(glm::length(Vector3(top) - look.zenith), 0.2f) << name;
        // Row 197 of 200 is close to the bottom edge. The distance is taken over all three
        // channels together, unlike the per-channel tolerance in ShareNear.
        EXPECT_LT(glm::length(Vector3(p.At(180, 197)) - look.ground), 0.1f) << name;
        sheet.push_back(p);
    }
    ContactSheet("backdrops.png", sheet, 2);
    // Level curtains: light folds (the image's colour tints them), for every city's levels.
    for (const char* name : {"BG_London_00", "BG_London_06", "BG_LosAngeles_02", "BG_NewYork_10", "BG_Paris_03", "BG_los_angeles_01"}) {
        ASSERT_TRUE(reg.Has(name)) << name;
        const Pixels p = Paint(reg, name, 90, 160);
        EXPECT_GT(p.OpaqueShare(), 0.99f) << name;
        EXPECT_GT(p.MeanOpaque().r, 0.6f) << name;
    }
    // Names that follow neither form are unknown sprites.
    for (const char* name : {"BG_Location_Tokyo", "BG_Tokyo_00", "BG_London", "BG_London_x1", "BG_", "BG_Location_"})
        EXPECT_FALSE(reg.Has(name)) << name;
    // The refused names above were asked before this count, so turning down an unknown name must
    // not warn either.
    EXPECT_EQ(Warnings(*log), 0) << Joined(*log);
}

TEST_F(ContentSprites, FamiliesAnswerOnceAndOwnPaintersComeFirst) {
    SpriteRegistry reg;
    int asked = 0;
    // A family fills in the painter and aspect and returns whether the name exists. The counter is
    // captured by reference to see how often it is asked.
    reg.RegisterFamily("X_", [&](std::string_view name, SpritePainter& painter, float& aspect) {
        ++asked;
        if (name == "X_No") return false;
        painter = [](int w, int h, uint8_t* rgba) { std::fill(rgba, rgba + w * h * 4, uint8_t(200)); };
        aspect = 2.0f;
        return true;
    });
    reg.RegisterFamily("X_Long_", [&](std::string_view, SpritePainter& painter, float&) {
        painter = [](int w, int h, uint8_t* rgba) { std::fill(rgba, rgba + w * h * 4, uint8_t(50)); };
        return true;
    });
    EXPECT_TRUE(reg.Has("X_Yes"));
    EXPECT_FLOAT_EQ(reg.Aspect("X_Yes"), 2.0f);
    EXPECT_EQ(Paint(reg, "X_Yes", 2, 2).rgba[0], 200);
    EXPECT_FALSE(reg.Has("X_No"));
    EXPECT_FALSE(reg.Has("X_No"));
    // Three uses of X_Yes and two of X_No cost two calls, so refusals are remembered as well as
    // painters.
    EXPECT_EQ(asked, 2);  // once per name
    // The name fits both prefixes, and X_Long_ wins although X_ was registered first.
    EXPECT_EQ(Paint(reg, "X_Long_One", 2, 2).rgba[0], 50);  // the longest prefix
    // Registering a painter under its own name must override the refusal already remembered for
    // X_No.
    reg.Register("X_No", [](int w, int h, uint8_t* rgba) { std::fill(rgba, rgba + w * h * 4, uint8_t(9)); });
    EXPECT_TRUE(reg.Has("X_No"));
    EXPECT_EQ(Paint(reg, "X_No", 2, 2).rgba[0], 9);
}
