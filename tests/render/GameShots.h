#pragma once
// The real game drawn by the front end on SDL's offscreen driver: the main scene with the local
// back-end on an in-memory database, one window shared by every test of the program, and
// pictures kept in the build folder (screenshots/) for a look by eye.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/GameFixture.h"

namespace backend {
class Service;
}
namespace render {
class FrontEnd;
}
namespace eng {
class Object;
}

namespace gameshots {

constexpr int kWidth = 540, kHeight = 960;  // the game's portrait screen

// RGBA rows top first, read with y up like the engine's screen coordinates.
struct Picture {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    eng::Vector3 At(float x, float y) const;
    // Share (0..1) of the pixels in the rectangle for which the test holds.
    template <typename Fn>
    float Share(eng::Rect r, Fn fn) const {
        int n = 0, all = 0;
        for (int y = int(r.min.y); y < int(r.max.y); ++y)
            for (int x = int(r.min.x); x < int(r.max.x); ++x, ++all) n += fn(At(float(x) + 0.5f, float(y) + 0.5f)) ? 1 : 0;
        return all > 0 ? float(n) / float(all) : 0.0f;
    }
    // How many distinct colours (quantised to 4 bits a channel) the picture holds.
    int DistinctColours() const;
};

float Diff(eng::Vector3 a, eng::Vector3 b);
bool Near(eng::Vector3 c, eng::Vector3 expected, float tolerance);
// A colour of the given hue family, whatever the shading: much more red than green and blue, etc.
bool Pinkish(eng::Vector3 c);
bool Whitish(eng::Vector3 c);
bool Goldish(eng::Vector3 c);

// The on-screen rectangle of a UI object (pixels, y up).
eng::Rect RectOf(const eng::Object& obj);

class GameShotTest : public ::testing::Test {
protected:
    GameShotTest();
    ~GameShotTest() override;
    static void SetUpTestSuite();
    static void TearDownTestSuite() {}
    void SetUp() override;
    void TearDown() override;

    GameFixture& game() { return *game_; }
    // Draws the current frame and keeps it as screenshots/<name>.png.
    Picture Shoot(const std::string& name);
    // Steps frames, drawing every nth one (so text and sprite caches see real use).
    void Play(int frames);
    bool PlayUntil(const std::function<bool()>& pred, int maxFrames);

    static render::FrontEnd* fe_;
    std::unique_ptr<backend::Service> service_;
    std::unique_ptr<GameFixture> game_;
};

}  // namespace gameshots
