#pragma once
// The real game drawn by the front end on SDL's offscreen driver: the main scene with the local
// back-end on an in-memory database, one window shared by every test of the program, and
// pictures kept in the build folder (screenshots/) for a look by eye.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Scene.h"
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

// A window of the size on SDL's offscreen driver (sound to the dummy driver), opened on first use
// and kept open until the program ends: closing unloads Mesa, whose start-up allocations
// LeakSanitizer would report. Null when this machine has no OpenGL 3.3 context.
render::FrontEnd* OffscreenWindow(int width, int height);

// The on-screen rectangle of a UI object (pixels, y up).
eng::Rect RectOf(const eng::Object& obj);

// "Canvas/LevelSelect/LocationButton0/Completed"
std::string PathOf(const eng::Object& obj);

// Watches every frame the game steps, whoever steps it (the bot plays whole sessions through its
// own loops): draws every nth one, keeps a picture each time the screens on show change, and notes
// what a player would see drawn wrongly: sprites with no painter and white squares (images on show
// with no sprite and a near-white colour).
class FrameWatcher : public eng::SceneSystem {
public:
    // Pictures go to screenshots/<prefix>_NN_<screens>.png (no prefix: none are kept).
    FrameWatcher(render::FrontEnd& fe, eng::Scene& scene, std::string prefix, int every = 10);
    ~FrameWatcher() override;
    FrameWatcher(const FrameWatcher&) = delete;
    FrameWatcher& operator=(const FrameWatcher&) = delete;

    void Step(eng::Scene& scene, eng::FramePhase phase) override;
    void KeepPictures(std::string prefix) { prefix_ = std::move(prefix); }
    // Looks at what is on show now (also done on every drawn frame).
    void Inspect();

    std::set<std::string> unknownSprites;            // sprite names on show with no painter
    std::map<std::string, std::string> whiteSquares;  // path -> the screens on show then
    std::vector<std::string> screensSeen;             // each change of "screen+screen+..."
    std::string Report() const;

private:
    std::string ScreensOnShow() const;

    render::FrontEnd& fe_;
    eng::Scene& scene_;
    std::string prefix_;
    int every_;
    int64_t frame_ = 0;
    int shots_ = 0;
    std::string screens_;
    std::set<std::string> shot_;
    int64_t shootAt_ = -1;  // a few frames after a change, once the screen has settled
};

class GameShotTest : public ::testing::Test {
protected:
    GameShotTest();
    ~GameShotTest() override;
    static void SetUpTestSuite();
    static void TearDownTestSuite() {}
    void SetUp() override;
    void TearDown() override;

    GameFixture& game() { return *game_; }
    // Sees every frame of the test (and draws every tenth); at the end of each test nothing it
    // saw may have been drawn wrongly.
    FrameWatcher& watcher() { return *watcher_; }
    // Before the first frame: a saved game of a player past the character select, so the game
    // starts on the main menu.
    void ReturningPlayer();
    // A London level started the way a player starts it: the level select's London button, the
    // level's curtain (for a later level, the one the game shows once the level before is won)
    // and its START button. False (with the reason in the test's failures) when no run started.
    bool StartLondonLevel(int level);
    // Draws the current frame and keeps it as screenshots/<name>.png.
    Picture Shoot(const std::string& name);
    // Draws the current frame again without the objects (the game does not step).
    Picture Without(const std::vector<eng::Object*>& hidden);
    // Steps frames (the watcher draws every tenth, so text and sprite caches see real use).
    void Play(int frames);
    bool PlayUntil(const std::function<bool()>& pred, int maxFrames);

    static render::FrontEnd* fe_;
    std::unique_ptr<backend::Service> service_;
    std::unique_ptr<GameFixture> game_;
    std::unique_ptr<FrameWatcher> watcher_;
};

// Share (0..1) of the rectangle's pixels that differ between two pictures of the same size.
float ChangedShare(const Picture& a, const Picture& b, eng::Rect r, float tolerance = 0.08f);
// A square of the given half size around a point (pixels).
eng::Rect Around(eng::Vector2 centre, float half);

}  // namespace gameshots
