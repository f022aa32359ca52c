/*
 * Draws the running game into an offscreen window and turns the result into pictures that tests
 * can measure. The fixture builds an in-process back-end, a game on top of it and a watcher hooked
 * into the game's scene, while the window is shared between tests. Stepping the game drives the
 * watcher, which renders some of the frames and collects drawing faults until teardown reports
 * them. Tests take a picture of the current frame, take another with some objects hidden, and
 * compare the two over a rectangle.
 */
#include "tests/render/GameShots.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "backend/Service.h"
#include "bot/RunStart.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/GameController.h"
#include "game/MainScene.h"
#include "runway/PlayerController.h"
#include "ui/LevelSelectGUI.h"
#include "online/LocalBackendClient.h"
#include "render/Backdrops.h"
#include "render/FrontEnd.h"
#include "render/Sprites.h"

namespace gameshots {

using eng::Vector3;

// The rows are stored top first, so y is flipped: in a picture 960 high, y = 0.5 reads row 959 and
// y = 959.5 reads row 0. A point outside the picture reads the nearest edge pixel.
Vector3 Picture::At(float x, float y) const {
    const int px = std::clamp(int(std::floor(x)), 0, w - 1);
    const int row = std::clamp(h - 1 - int(std::floor(y)), 0, h - 1);
    const uint8_t* p = &rgba[(size_t(row) * size_t(w) + size_t(px)) * 4];
    return Vector3(p[0], p[1], p[2]) / 255.0f;
}

// Packs the top four bits of each channel into one 12-bit key, so (0xAB, 0xCD, 0xEF) becomes
// 0xACE. Slight shading within a step of 16 therefore adds no colours, and alpha is ignored.
int Picture::DistinctColours() const {
    std::set<int> seen;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) seen.insert((rgba[i] >> 4) << 8 | (rgba[i + 1] >> 4) << 4 | (rgba[i + 2] >> 4));
    return int(seen.size());
}

// The largest difference in one channel, not a sum, so a tolerance bounds each channel separately.
float Diff(Vector3 a, Vector3 b) {
    const Vector3 d = glm::abs(a - b);
    return std::max(d.x, std::max(d.y, d.z));
}

bool Near(Vector3 c, Vector3 expected, float tolerance) { return Diff(c, expected) <= tolerance; }

// Compares channels as well as testing red, so that white fails: (1.0, 0.4, 0.7) passes, but (1,
// 1, 1) has no lead of red over green.
bool Pinkish(Vector3 c) { return c.r > 0.55f && c.r > c.g + 0.35f && c.b > c.g + 0.15f; }
bool Whitish(Vector3 c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }
bool Goldish(Vector3 c) { return c.r > 0.75f && c.g > 0.45f && c.g < 0.95f && c.b < 0.45f && c.r > c.b + 0.35f; }

eng::Rect RectOf(const eng::Object& obj) { return eng::ScreenRectOf(obj); }

std::string PathOf(const eng::Object& obj) {
    std::string path = obj.name();
    for (const eng::Object* p = obj.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// Registers itself with the scene and unregisters in the destructor, so the scene must outlive the
// watcher. The interval is raised to at least 1 because Step takes a remainder by it.
FrameWatcher::FrameWatcher(render::FrontEnd& fe, eng::Scene& scene, std::string prefix, int every)
    : fe_(fe), scene_(scene), prefix_(std::move(prefix)), every_(std::max(1, every)) {
    scene_.AddSystem(this);
}

FrameWatcher::~FrameWatcher() { scene_.RemoveSystem(this); }

std::string FrameWatcher::ScreensOnShow() const {
    std::string names;
    for (const eng::Canvas* canvas : eng::Canvas::Sorted(scene_))
        for (const auto& child : canvas->object().children())
            // The floating feedback texts come and go all through a run.
            if (child->activeInHierarchy() && child->name() != "FeedbackText") names += (names.empty() ? "" : "+") + child->name();
    return names;
}

void FrameWatcher::Inspect() {
    const std::string screens = ScreensOnShow();
    for (const eng::Canvas* canvas : eng::Canvas::Sorted(scene_)) {
        std::vector<const eng::Object*> stack{&canvas->object()};
        while (!stack.empty()) {
            const eng::Object* o = stack.back();
            stack.pop_back();
            if (!o->activeInHierarchy()) continue;
            // Children are queued before the image checks below, so an object with no image, or a
            // disabled or transparent one, still has its children looked at. Only an inactive
            // object cuts off its whole subtree.
            for (const auto& child : o->children()) stack.push_back(child.get());
            const auto* image = o->GetComponent<eng::Image>();
            if (!image || !image->enabled()) continue;
            eng::Vector4 c = image->drawColor();
            // A button's tint multiplies the image colour, so the alpha and whiteness tests judge
            // the combined colour.
            if (const auto* button = o->GetComponent<eng::Button>(); button && button->enabled()) c *= button->tint();
            if (c.a < 0.05f) continue;
            if (!image->sprite.empty()) {
                if (!render::SpriteRegistry::Default().Has(image->sprite)) unknownSprites.insert(image->sprite);
            } else if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f && c.a > 0.3f && !o->GetComponentInChildren<eng::Label>()) {
                // (A light panel holding text is a page, not a missing picture.)
                whiteSquares.emplace(PathOf(*o), screens);
            }
        }
    }
}

void FrameWatcher::Step(eng::Scene& scene, eng::FramePhase phase) {
    // Counting in a single phase keeps frame_ from rising once for each phase of the same frame.
    if (phase != eng::FramePhase::Audio) return;
    ++frame_;
    const std::string screens = ScreensOnShow();
    bool shoot = false;
    if (screens != screens_) {
        screens_ = screens;
        screensSeen.push_back(screens);
        // Each set of screens is kept once: as it first shows, then again once it has settled.
        if (shot_.insert(screens).second) {
            shoot = true;
            // A set first seen on frame 100 is drawn then and again on frame 130. If the screens
            // change in between, a new set moves this mark and an already seen one cancels it.
            shootAt_ = frame_ + 30;
        } else {
            shootAt_ = -1;
        }
    }
    if (frame_ == shootAt_) shoot = true;
    if (!shoot && frame_ % every_ != 0) return;
    fe_.Render(scene);
    Inspect();
    // Without a prefix the frame has still been rendered and inspected; only the saving is
    // skipped.
    if (!shoot || prefix_.empty()) return;
    const std::filesystem::path dir = std::filesystem::path(CATWALK_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    // The settled picture keeps the number of the first one, and with the same screens the file
    // name is the same too, so it replaces the earlier picture.
    if (frame_ != shootAt_) ++shots_;
    char number[8];
    std::snprintf(number, sizeof number, "%02d", shots_);
    std::string name = screens_.substr(0, 80);
    std::replace(name.begin(), name.end(), '+', '_');
    fe_.SaveScreenshot((dir / (prefix_ + "_" + number + "_" + name + ".png")).string());
}

std::string FrameWatcher::Report() const {
    std::string text;
    for (const std::string& s : unknownSprites) text += "no painter: " + s + "\n";
    for (const auto& [path, screens] : whiteSquares) text += "white square: " + path + " (on " + screens + ")\n";
    return text;
}

render::FrontEnd* GameShotTest::fe_ = nullptr;

GameShotTest::GameShotTest() = default;
GameShotTest::~GameShotTest() = default;

render::FrontEnd* OffscreenWindow(int width, int height) {
    struct Window {
        int w, h;
        render::FrontEnd* fe;  // never freed
    };
    // Never destroyed either, so the windows stay reachable at exit (LeakSanitizer).
    static std::vector<Window>& windows = *new std::vector<Window>();
    for (const Window& win : windows)
        if (win.w == width && win.h == height) return win.fe;
    // The pictures come from the offscreen driver whatever display this machine has, and sound
    // goes nowhere.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // These variables must be set before the window is opened below. The drivers override the
    // environment, while the thread count that follows yields to a value already set.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Two rasteriser threads rather than one per core: the suite draws in many processes at once.
    setenv("LP_NUM_THREADS", "2", 0);
    auto* fe = new render::FrontEnd();
    render::FrontEndOptions o;
    o.width = width;
    o.height = height;
    o.vsync = false;
    o.title = "test_render_game";
    o.skies = render::CitySkies();
    if (!fe->Open(o)) {
        delete fe;
        fe = nullptr;
    }
    // A failed opening is stored as null too, so later calls for this size return null at once
    // instead of trying again.
    windows.push_back({width, height, fe});
    return fe;
}

void GameShotTest::SetUpTestSuite() { fe_ = OffscreenWindow(kWidth, kHeight); }

void GameShotTest::SetUp() {
    // CI has Mesa, so there a missing context is a fault, not a machine without one.
    if (!fe_ && std::getenv("CATWALK_REQUIRE_DISPLAY")) FAIL() << "no OpenGL 3.3 context, and CATWALK_REQUIRE_DISPLAY is set";
    if (!fe_) GTEST_SKIP() << "no OpenGL 3.3 context on SDL's offscreen driver here; the game's pictures are not checked";
    // The window and SDL's event queue outlive each test, so events left by an earlier one are
    // dropped before the new game starts.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    backend::ServiceSettings settings;
    settings.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content" / "backend";
    service_ = std::make_unique<backend::Service>(settings);
    GameFixtureOptions options;
    // The lambda holds a plain pointer, so service_ has to stay alive for as long as the game can
    // use its back-end client.
    backend::Service* service = service_.get();
    options.makeBackend = [service](eng::MainThreadQueue& q) -> std::unique_ptr<BackendClient> {
        return std::make_unique<LocalBackendClient>(q, *service);
    };
    game_ = std::make_unique<GameFixture>(std::move(options));
    watcher_ = std::make_unique<FrameWatcher>(*fe_, game_->scene(), "");
}

void GameShotTest::ReturningPlayer() {
    game_->preferences().SetString("LastSaved", "3/4/2024 10:00:00 AM");
    game_->preferences().SetInt("DidCharSelect", 1);
}

void GameShotTest::TearDown() {
    // Null when SetUp skipped or failed early, since GoogleTest still calls TearDown then. The
    // extra look covers a last frame that fell between two drawn ones.
    if (watcher_) {
        watcher_->Inspect();
        EXPECT_EQ(watcher_->Report(), "") << "drawn wrongly on the way";
    }
    // The order matters: the watcher's destructor uses the game's scene, and the game's back-end
    // client refers to the service.
    watcher_.reset();
    game_.reset();
    service_.reset();
}

bool GameShotTest::StartLondonLevel(int level) {
    GameFixture& g = *game_;
    if (!OpenLevelSelect(g.runtime(), g.main())) {
        ADD_FAILURE() << "no level select";
        return false;
    }
    eng::Button* london = g.main().levelSelect->locButtons[0].get();
    if (!london || !TapButton(g.runtime(), *london)) {
        ADD_FAILURE() << "London could not be tapped";
        return false;
    }
    Play(30);
    if (level > 0) {
        g.gc().curLevel = level;
        g.gc().ShowLevelInfo();
        Play(30);
    }
    // A successful tap is not enough: the runner must also be playing, so callers given true have
    // a run under way.
    if (!TapCurtainStart(g.runtime(), g.main()) || !g.runner().playing) {
        ADD_FAILURE() << "the curtain's START did not start level " << level;
        return false;
    }
    return true;
}

Picture GameShotTest::Shoot(const std::string& name) {
    fe_->Render(game_->scene());
    Picture p;
    EXPECT_TRUE(fe_->ReadPixels(p.rgba, p.w, p.h));
    const std::filesystem::path dir = std::filesystem::path(CATWALK_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(fe_->SaveScreenshot((dir / (name + ".png")).string()));
    return p;
}

Picture GameShotTest::Without(const std::vector<eng::Object*>& hidden) {
    std::vector<eng::Object*> turnedOff;
    for (eng::Object* o : hidden)
        if (o && o->activeSelf()) {
            // Only objects that were switched on themselves are recorded, so one that was already
            // off is not turned on by the restore.
            o->SetActive(false);
            turnedOff.push_back(o);
        }
    fe_->Render(game_->scene());
    // Restored after the render but before the pixels are read, which is fine because the frame is
    // already drawn. The scene is back as it was when the caller goes on.
    for (eng::Object* o : turnedOff) o->SetActive(true);
    Picture p;
    EXPECT_TRUE(fe_->ReadPixels(p.rgba, p.w, p.h));
    return p;
}

void GameShotTest::Play(int frames) { game_->Step(frames); }

bool GameShotTest::PlayUntil(const std::function<bool()>& pred, int maxFrames) { return game_->StepUntil(pred, maxFrames); }

// Clips the rectangle to the picture. Mismatched sizes or an empty overlap give 0, so a check that
// something changed fails instead of passing on no evidence. For a square of half size 2 around
// (100, 100), x and y run from 98 to 101; 9 changed pixels of those 16 give 0.5625.
float ChangedShare(const Picture& a, const Picture& b, eng::Rect r, float tolerance) {
    if (a.w != b.w || a.h != b.h) return 0.0f;
    int changed = 0, all = 0;
    for (int y = std::max(0, int(r.min.y)); y < std::min(a.h, int(r.max.y)); ++y)
        for (int x = std::max(0, int(r.min.x)); x < std::min(a.w, int(r.max.x)); ++x, ++all) {
            // Samples at pixel centres, which keeps the rounding down in At on the intended pixel.
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            changed += Diff(a.At(fx, fy), b.At(fx, fy)) > tolerance ? 1 : 0;
        }
    return all > 0 ? float(changed) / float(all) : 0.0f;
}

eng::Rect Around(eng::Vector2 centre, float half) {
    eng::Rect r;
    r.min = centre - eng::Vector2(half);
    r.max = centre + eng::Vector2(half);
    return r;
}

}  // namespace gameshots
