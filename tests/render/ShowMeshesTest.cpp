// A gallery of every named mesh drawn in a grid (render-screenshots/mesh_gallery.png), where
// every cell shows its mesh; and the particles of a burst.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"
#include "render/FrontEnd.h"
#include "render/MeshShapes.h"
#include "render/Particles.h"
#include "render/ShowMeshes.h"

namespace {

using eng::Vector3;

TEST(NamedMeshes, AGalleryShowsEveryOne) {
    // Both variables must be set before the window opens. The video driver is forced (last
    // argument 1), while a thread count already set by the caller is kept (0).
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    // Open until the program ends: closing it unloads Mesa's driver, whose own start-up
    // allocations LeakSanitizer would then report as lost.
    static render::FrontEnd& fe = *new render::FrontEnd();
    render::FrontEndOptions o;
    o.width = 960;
    o.height = 960;
    o.vsync = false;
    o.title = "mesh gallery";
    // A machine without a usable context skips the test, since that says nothing about the meshes.
    if (!fe.Open(o)) GTEST_SKIP() << "no OpenGL 3.3 context on SDL's offscreen driver here";
    eng::Scene scene;
    eng::Object& camObj = scene.CreateObject("Camera");
    camObj.SetPosition(Vector3(0.0f, 7.0f, -13.0f));
    camObj.LookAt(Vector3(0.0f, 0.0f, 0.0f));
    auto* cam = camObj.AddComponent<eng::Camera>();
    cam->backgroundColor = eng::Vector4(0.3f, 0.32f, 0.38f, 1.0f);
    eng::Object& sun = scene.CreateObject("Sun");
    sun.SetRotation(eng::EulerDegrees(40.0f, 30.0f, 0.0f));
    // Without shadows no mesh darkens its neighbour's cell, which the pixel count below could take
    // for a drawn mesh.
    sun.AddComponent<eng::Light>()->shadows = false;
    const std::vector<std::string>& names = render::NamedMeshNames();
    const int columns = 8;
    std::vector<Vector3> spots;
    for (size_t i = 0; i < names.size(); ++i) {
        const int cx = int(i) % columns, cy = int(i) / columns;
        // Centres the eight columns on x = 0: column 0 lands at -1.6 · (0 - 3.5) = 5.6 and column
        // 7 at -5.6. Rows start at y = 4 and go down by 1.6, which leaves a gap around meshes of
        // size 1.2.
        const Vector3 at(-1.6f * (float(cx) - float(columns - 1) * 0.5f), 4.0f - 1.6f * float(cy), 0.0f);
        eng::Object& o = scene.CreateObject(names[i]);
        o.SetPosition(at);
        o.SetRotation(eng::EulerDegrees(0.0f, 200.0f, 0.0f));
        auto* mr = o.AddComponent<eng::MeshRenderer>();
        mr->shape = eng::PrimitiveShape::Mesh;
        mr->meshName = names[i];
        mr->size = Vector3(1.2f);
        mr->material.color = eng::Vector4(0.85f, 0.3f, 0.4f, 1.0f);
        // Kept in the order of the names, so the second loop can find each mesh by the same index.
        spots.push_back(at);
    }
    fe.Render(scene);
    const std::filesystem::path dir = std::filesystem::path(CATWALK_BINARY_DIR) / "render-screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(fe.SaveScreenshot((dir / "mesh_gallery.png").string()));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(fe.ReadPixels(rgba, w, h));
    for (size_t i = 0; i < names.size(); ++i) {
        const Vector3 p = cam->WorldToScreenPoint(spots[i], float(w), float(h));
        int changed = 0;
        // A window of 50 x 50 pixels around the projected centre of the cell, 2500 in all, of
        // which more than 60 must differ from the background.
        for (int y = int(p.y) - 25; y < int(p.y) + 25; ++y)
            for (int x = int(p.x) - 25; x < int(p.x) + 25; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                // Screen y grows upward from the bottom while the rows in the buffer start at the
                // top, hence the flip: at a height of 960, y = 0 reads row 959.
                const uint8_t* px = &rgba[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
                // Adds up the differences in red, green and blue from the camera's background
                // colour. These three numbers have to change together with backgroundColor above.
                const float d = std::abs(px[0] / 255.0f - 0.3f) + std::abs(px[1] / 255.0f - 0.32f) + std::abs(px[2] / 255.0f - 0.38f);
                changed += d > 0.1f ? 1 : 0;
            }
        EXPECT_GT(changed, 60) << names[i];
    }
}

}  // namespace

namespace {

// A far copy is the same thing with fewer sides: no more triangles and every part (colour) kept,
// so nothing changes colour or goes missing when the renderer swaps one for the other.
TEST(NamedMeshes, FarCopiesKeepEveryPartWithFewerTriangles) {
    // The distinct vertex colours, alpha included, stand for the parts of a mesh. They are
    // compared exactly, so a far copy must reuse the very same values.
    auto colours = [](const render::MeshData& m) {
        std::set<std::tuple<float, float, float, float>> out;
        for (const render::MeshVertex& v : m.vertices) out.insert({v.color.r, v.color.g, v.color.b, v.color.a});
        return out;
    };
    int fewer = 0;
    for (const std::string& name : render::ShowMeshNames()) {
        SCOPED_TRACE(name);
        render::MeshData near, far;
        ASSERT_TRUE(render::MakeShowMesh(name, near));
        ASSERT_TRUE(render::MakeShowMesh(name, far, render::MeshDetail::Far));
        // Equal is allowed, for a mesh that has nothing to leave out.
        EXPECT_LE(far.indices.size(), near.indices.size());
        // Counts far copies with under three quarters of the near one's indices, multiplied out to
        // stay in whole numbers. With 400 near indices, 297 counts (1188 < 1200) and 300 does not.
        fewer += far.indices.size() * 4 < near.indices.size() * 3 ? 1 : 0;
        EXPECT_EQ(colours(far), colours(near));
    }
    // The crowd's figures among them.
    render::MeshData near, far;
    ASSERT_TRUE(render::MakeShowMesh("SpectatorSeatedA", near));
    ASSERT_TRUE(render::MakeShowMesh("SpectatorSeatedA", far, render::MeshDetail::Far));
    EXPECT_LT(far.indices.size() * 4, near.indices.size() * 3);
    EXPECT_GT(fewer, 10);
}

TEST(ParticleBursts, WorkedOutFromTheirAgeAloneAndGoneAtTheirEnd) {
    eng::ParticleBurst burst;
    burst.look = eng::ParticleBurst::Look::Confetti;
    burst.count = 30;
    burst.lifetime = 1.0f;
    burst.colors = {eng::Vector4(1, 0, 0, 1), eng::Vector4(0, 0, 1, 1)};
    const Vector3 at(1.0f, 2.0f, 3.0f);
    // The default position repeats the value of "at" because a default argument can't use a local
    // variable. Each call fills a new list, so results can be kept side by side.
    auto evaluate = [&](float age, Vector3 where = Vector3(1.0f, 2.0f, 3.0f)) {
        std::vector<render::Particle> out;
        render::EvaluateBurst(burst, age, where, eng::kIdentityRotation, eng::kIdentityRotation, out);
        return out;
    };
    // Ages before the start and past the lifetime of 1 give no particles.
    EXPECT_TRUE(evaluate(-0.1f).empty());
    EXPECT_TRUE(evaluate(1.01f).empty());
    const auto early = evaluate(0.05f);
    EXPECT_EQ(early.size(), 30u);
    // The same age gives the same picture; another place another pattern.
    const auto again = evaluate(0.05f);
    ASSERT_EQ(again.size(), early.size());
    // Exact equality is meant: the pattern may not depend on earlier calls or on a running random
    // generator.
    for (size_t i = 0; i < early.size(); ++i) EXPECT_EQ(early[i].transform, again[i].transform);
    const auto elsewhere = evaluate(0.05f, at + Vector3(5.0f, 0.0f, 0.0f));
    // Column 3 of the transform is the position. With the shift of 5 taken off, a burst that
    // ignored its place would match the first one exactly.
    EXPECT_NE(Vector3(elsewhere[0].transform[3]) - Vector3(5.0f, 0.0f, 0.0f), Vector3(early[0].transform[3]));
    // Thrown up and out, then falling and fading.
    float meanRise = 0.0f;
    // Just the sign matters, so the sum of the heights over the origin does as well as their mean.
    for (const auto& p : evaluate(0.2f)) meanRise += p.transform[3].y - at.y;
    EXPECT_GT(meanRise, 0.0f);
    const auto late = evaluate(0.9f);
    float alpha = 0.0f;
    // The most opaque particle left near the end must still be fainter than an early one. If none
    // are left, alpha stays 0 and the check holds as well.
    for (const auto& p : late) alpha = std::max(alpha, p.color.a);
    EXPECT_LT(alpha, early[0].color.a);
    EXPECT_LE(late.size(), early.size());
    EXPECT_EQ(render::ParticleMeshName(burst.look), "FX_Confetti");
    // Confetti is drawn as solid pieces and glare as added light, so one look of each kind is
    // checked.
    EXPECT_FALSE(render::BurstIsAdditive(burst.look));
    EXPECT_TRUE(render::BurstIsAdditive(eng::ParticleBurst::Look::Glare));
}

}  // namespace
