#include "tests/render/GameShots.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "backend/Service.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "online/LocalBackendClient.h"
#include "render/Backdrops.h"
#include "render/FrontEnd.h"

namespace gameshots {

using eng::Vector3;

Vector3 Picture::At(float x, float y) const {
    const int px = std::clamp(int(std::floor(x)), 0, w - 1);
    const int row = std::clamp(h - 1 - int(std::floor(y)), 0, h - 1);
    const uint8_t* p = &rgba[(size_t(row) * size_t(w) + size_t(px)) * 4];
    return Vector3(p[0], p[1], p[2]) / 255.0f;
}

int Picture::DistinctColours() const {
    std::set<int> seen;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) seen.insert((rgba[i] >> 4) << 8 | (rgba[i + 1] >> 4) << 4 | (rgba[i + 2] >> 4));
    return int(seen.size());
}

float Diff(Vector3 a, Vector3 b) {
    const Vector3 d = glm::abs(a - b);
    return std::max(d.x, std::max(d.y, d.z));
}

bool Near(Vector3 c, Vector3 expected, float tolerance) { return Diff(c, expected) <= tolerance; }

bool Pinkish(Vector3 c) { return c.r > 0.55f && c.r > c.g + 0.35f && c.b > c.g + 0.15f; }
bool Whitish(Vector3 c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }
bool Goldish(Vector3 c) { return c.r > 0.75f && c.g > 0.45f && c.g < 0.95f && c.b < 0.45f && c.r > c.b + 0.35f; }

eng::Rect RectOf(const eng::Object& obj) { return eng::ScreenRectOf(obj); }

render::FrontEnd* GameShotTest::fe_ = nullptr;

GameShotTest::GameShotTest() = default;
GameShotTest::~GameShotTest() = default;

void GameShotTest::SetUpTestSuite() {
    // The pictures come from the offscreen driver whatever display this machine has, and
    // sound goes nowhere.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (fe_) return;
    fe_ = new render::FrontEnd();
    render::FrontEndOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.vsync = false;
    o.title = "test_render_game";
    o.skies = render::CitySkies();
    if (!fe_->Open(o)) {
        delete fe_;
        fe_ = nullptr;
    }
    // Kept open until the program ends: closing unloads Mesa, whose start-up allocations
    // LeakSanitizer would then report.
}

void GameShotTest::SetUp() {
    if (!fe_) GTEST_SKIP() << "no OpenGL 3.3 context on SDL's offscreen driver here; the game's pictures are not checked";
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    backend::ServiceSettings settings;
    settings.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content" / "backend";
    service_ = std::make_unique<backend::Service>(settings);
    GameFixtureOptions options;
    backend::Service* service = service_.get();
    options.makeBackend = [service](eng::MainThreadQueue& q) -> std::unique_ptr<BackendClient> {
        return std::make_unique<LocalBackendClient>(q, *service);
    };
    game_ = std::make_unique<GameFixture>(std::move(options));
}

void GameShotTest::TearDown() {
    game_.reset();
    service_.reset();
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

void GameShotTest::Play(int frames) {
    for (int i = 0; i < frames; ++i) {
        game_->Step();
        if (i % 10 == 9) fe_->Render(game_->scene());
    }
}

bool GameShotTest::PlayUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        game_->Step();
        if (i % 10 == 9) fe_->Render(game_->scene());
    }
    return pred();
}

}  // namespace gameshots
