// Pictures drawn with SDL's offscreen driver (EGL + Mesa), checked pixel by pixel. The PNGs
// stay in the build folder (render-screenshots/) for a look by eye.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/TextFit.h"
#include "engine/ui/RectTransform.h"
#include "render/AudioOut.h"
#include "render/FrontEnd.h"
#include "render/SceneRenderer.h"
#include "render/demo/DemoScene.h"

using namespace eng;
using render::FrontEnd;

namespace {

// Many tests below place things at absolute pixels, such as a label from y 425 to 475, so a
// smaller picture would push them off its edge.
constexpr int kWidth = 270, kHeight = 480;  // a quarter of the game's 1080 x 1920 reference
// The interface tests add no camera, so this is what they expect wherever nothing is drawn. Stored
// in 8 bits, 0.12 becomes a whole number of 255ths (0.12 * 255 = 30.6), so comparisons with it
// need a small tolerance.
const Vector3 kClear(0.12f, 0.12f, 0.14f);  // the frame without any camera

// Creates the folder on each call, which does nothing if it is already there. The name becomes the
// file name, so two shots in the suite should not share one.
std::string ShotPath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(CATWALK_BINARY_DIR) / "render-screenshots";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
}

// A frame read back from the front end: four bytes per pixel, with the top row first. The lookups
// need at least one pixel, because the clamps have no valid range when w or h is 0.
struct Picture {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // Colour (0..1) of the pixel at screen coordinates, y up like the engine's.
    Vector3 At(float x, float y) const {
        // Floor before the clamp, so a point left of the picture goes to column 0 and x = 270 in a
        // picture 270 wide reads column 269.
        const int px = std::clamp(int(std::floor(x)), 0, w - 1);
        // Turns y up into rows that run down: in a picture 480 high, y = 5 reads row 474 and y = 0
        // reads the last row, 479.
        const int row = std::clamp(h - 1 - int(std::floor(y)), 0, h - 1);
        // The index is computed in size_t before the multiplication by 4 bytes per pixel; the
        // alpha byte p[3] is left out of the result.
        const uint8_t* p = &rgba[(size_t(row) * size_t(w) + size_t(px)) * 4];
        return Vector3(p[0], p[1], p[2]) / 255.0f;
    }
    Vector3 At(Vector2 p) const { return At(p.x, p.y); }
    // Pixels in a rectangle for which the test holds.
    template <typename Fn>
    int Count(Rect r, Fn fn) const {
        // The bounds are cut to whole pixels and the upper ones are excluded, so x from 10.7 to
        // 20.3 visits columns 10 to 19. Sampling at +0.5 hits pixel centres. Parts of a rectangle
        // outside the picture count the border pixels again, because At clamps.
        int n = 0;
        for (int y = int(r.min.y); y < int(r.max.y); ++y)
            for (int x = int(r.min.x); x < int(r.max.x); ++x) n += fn(At(float(x) + 0.5f, float(y) + 0.5f)) ? 1 : 0;
        return n;
    }
};

// The largest difference in a single channel, not a sum, so a tolerance of 0.02 holds for red,
// green and blue separately.
float Diff(Vector3 a, Vector3 b) {
    const Vector3 d = glm::abs(a - b);
    return std::max(d.x, std::max(d.y, d.z));
}

// Both colours are copied first, so an argument such as a call to Shoot runs once although it is
// used twice. The loop that runs once makes the macro a single statement after an if. A mismatch
// is recorded and the test goes on.
#define EXPECT_COLOR(actual, expected, tol)                                                                   \
    do {                                                                                                      \
        const Vector3 a_ = (actual), e_ = (expected);                                                         \
        EXPECT_LE(Diff(a_, e_), (tol)) << "got " << ToString(a_) << ", expected " << ToString(e_);            \
    } while (0)

// A loose range that takes in shading and blended edges. White fails on its blue, and pure yellow
// (1, 1, 0) fails because its green is not below 0.95.
bool Gold(Vector3 c) { return c.r > 0.8f && c.g > 0.5f && c.g < 0.95f && c.b < 0.45f; }

// One front end is shared by the tests of this suite, while GoogleTest builds a new fixture, and
// so a new scene_ and input_, for each test. Whatever a test leaves on the front end, such as a
// subscription or open audio, reaches the next one, so tests undo it themselves.
class FrontEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Pictures are taken on the offscreen driver whatever display this machine has.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Two rasteriser threads, as on the modest machine the game aims at. (With one per core,
        // LeakSanitizer's walk over every thread at exit trips over llvmpipe's here.)
        setenv("LP_NUM_THREADS", "2", 0);
        // The environment has to be set before this point, since SDL picks its video driver when
        // video starts up. The driver is forced (last argument 1), while a thread count already in
        // the environment is kept (0).
        fe_ = new FrontEnd();
        render::FrontEndOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.vsync = false;
        o.title = "test_render";
        // A failed open leaves fe_ null, and SetUp reads that null as "no context on this
        // machine".
        if (!fe_->Open(o)) {
            delete fe_;
            fe_ = nullptr;
        }
    }
    // The front end stays open until the program ends: closing it unloads Mesa's driver,
    // whose own small start-up allocations LeakSanitizer would then report as lost.
    static void TearDownTestSuite() {}
    // A fatal failure or a skip in here keeps GoogleTest from running the test body, so the tests
    // can use fe_ without checking it.
    void SetUp() override {
        // CI has Mesa, so there a missing context is a fault, not a machine without one.
        if (!fe_ && std::getenv("CATWALK_REQUIRE_DISPLAY")) FAIL() << "no OpenGL 3.3 context, and CATWALK_REQUIRE_DISPLAY is set";
        if (!fe_) GTEST_SKIP() << "no OpenGL 3.3 context on SDL's offscreen driver here; front-end pictures are not checked";
        // Events left by opening the window or by an earlier test would otherwise be taken in by
        // this test's first PumpEvents.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        input_.Attach(scene_);
        input_.SetScreenSize(fe_->width(), fe_->height());
    }

    // Renders once, then reads the same frame back twice: into memory for the checks and into a
    // PNG. The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    Picture Shoot(const Scene& scene, const std::string& name) {
        fe_->Render(scene);
        Picture p;
        EXPECT_TRUE(fe_->ReadPixels(p.rgba, p.w, p.h));
        EXPECT_TRUE(fe_->SaveScreenshot(ShotPath(name)));
        return p;
    }
    Picture Shoot(const std::string& name) { return Shoot(scene_, name); }

    // The camera keeps its default rotation and so looks along +z: from z = -5 it sees shapes at
    // the origin, and it sees the face they turn toward -z.
    Camera& AddCamera(Vector4 background = Vector4(0.2f, 0.3f, 0.4f, 1.0f), Vector3 pos = Vector3(0, 0, -5)) {
        Object& o = scene_.CreateObject("Camera");
        o.SetPosition(pos);
        auto* cam = o.AddComponent<Camera>();
        cam->backgroundColor = background;
        return *cam;
    }
    // The size goes on the renderer and the object's own scale is left alone, so a test can still
    // scale the object on top of it.
    MeshRenderer& AddShape(PrimitiveShape shape, Vector3 pos, Vector3 size, Vector4 color) {
        Object& o = scene_.CreateObject("Shape");
        o.SetPosition(pos);
        auto* mr = o.AddComponent<MeshRenderer>();
        mr->shape = shape;
        mr->size = size;
        mr->material.color = color;
        return *mr;
    }
    // Only the rotation is set, because the tests use the light as a directional one, for which
    // position plays no part.
    Light& AddLight(Vector3 eulerDegrees, float intensity = 1.0f) {
        Object& o = scene_.CreateObject("Light");
        o.SetRotation(EulerDegrees(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z));
        auto* l = o.AddComponent<Light>();
        l->intensity = intensity;
        return *l;
    }
    // No scaler is added, so one canvas unit is one pixel of the picture and the tests can sample
    // at the coordinates they placed things at.
    Object& AddCanvas(int sortingOrder = 0) {
        Object& o = scene_.CreateObject("Canvas");
        o.AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    // A rectangle from (x, y) of size (w, h) in pixels of its parent.
    Object& AddRect(Object& parent, Vector2 pos, Vector2 size) {
        // Offsets count from the parent's lower left corner and add up: a rectangle at (5, 5)
        // inside one at (100, 100) starts at (105, 105) on screen.
        Object& o = scene_.CreateObject("Rect", &parent);
        o.AddComponent<RectTransform>()->Place(Vector2(0.0f), pos, size);
        return o;
    }
    Image& AddImage(Object& parent, Vector2 pos, Vector2 size, Vector4 color) {
        auto* img = AddRect(parent, pos, size).AddComponent<Image>();
        img->color = color;
        return *img;
    }
    // Word wrap is off, so text that is too wide runs past its rectangle on one line. The overflow
    // and pixel-count tests depend on that.
    Label& AddLabel(Object& parent, Vector2 pos, Vector2 size, const std::string& text, float fontSize = 40.0f) {
        auto* l = AddRect(parent, pos, size).AddComponent<Label>();
        l->text = text;
        l->fontSize = fontSize;
        l->wordWrap = false;
        return *l;
    }

    // Static because SetUpTestSuite runs before any fixture object exists; null means that no
    // context could be opened.
    static FrontEnd* fe_;
    // Declared before input_, which is attached to it. Members are destroyed in reverse order, so
    // the input goes while its scene still exists.
    Scene scene_;
    Input input_;
};

FrontEnd* FrontEndTest::fe_ = nullptr;

// Uses the demo's own scene, not the fixture's. The checks are loose thresholds on regions found
// through the demo's objects, so small changes of layout or shading do not break them.
TEST_F(FrontEndTest, TheDemoRunwayShowsTheModelItsWorldAndItsInterface) {
    auto demo = render::BuildDemoScene(fe_->width(), fe_->height());
    // Set before the first step, so no flash can brighten the picture and upset the brightness
    // thresholds below.
    demo->flashes = false;
    // Twenty steps of 1/60 s advance the scene by a third of a second before the picture is taken.
    for (int i = 0; i < 20; ++i) demo->Step(1.0f / 60.0f);
    const Picture p = Shoot(demo->scene, "demo_runway");
    ASSERT_EQ(p.w, kWidth);
    ASSERT_EQ(p.h, kHeight);

    // Far from blank: thousands of colours.
    std::vector<bool> seen(1 << 15, false);
    int distinct = 0;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
        // Keeps the top 5 bits of each channel, which makes 15-bit keys that fit the 32768 entries
        // of seen. For example (255, 128, 0) gives 31 << 10 | 16 << 5 | 0 = 32256. Shades closer
        // than about 8 of 255 usually share a key, so noise does not inflate the count.
        const int key = (p.rgba[i] >> 3) << 10 | (p.rgba[i + 1] >> 3) << 5 | (p.rgba[i + 2] >> 3);
        if (!seen[size_t(key)]) {
            seen[size_t(key)] = true;
            ++distinct;
        }
    }
    EXPECT_GT(distinct, 400);

    // The Coinz icon at the end of the coin label is gold.
    const Rect coins = ScreenRectOf(demo->coinLabel->object());
    // The rightmost quarter of the label's rectangle, over its full height.
    const Rect iconArea{{coins.max.x - 0.25f * coins.width(), coins.min.y}, coins.max};
    EXPECT_GT(p.Count(iconArea, Gold), 30);
    // The top bar darkens what is under it; the bright runway fills the bottom middle.
    const Vector3 bar = p.At(kWidth * 0.5f, kHeight - 5.0f);
    // White would sum to 3, so this asks for an average below about 0.53 per channel, 5 pixels
    // under the top edge.
    EXPECT_LT(bar.r + bar.g + bar.b, 1.6f);
    const Vector3 runway = p.At(kWidth * 0.5f, 6.0f);
    EXPECT_GT(runway.r, 0.8f);
    EXPECT_GT(runway.b, 0.75f);
    // The ready button is pink; the locked one is faded out.
    const Rect play = ScreenRectOf(demo->playButton->object());
    const Vector3 pink = p.At(play.min.x + 8.0f, play.center().y);
    EXPECT_GT(pink.r, 0.85f);
    EXPECT_LT(pink.g, 0.6f);
    const Rect locked = ScreenRectOf(demo->lockedButton->object());
    const Vector3 faded = p.At(locked.min.x + 8.0f, locked.center().y);
    // Passes when at least one channel is more than 0.1 away from this blue; it does not say what
    // the faded colour must be.
    EXPECT_GT(Diff(faded, Vector3(0.4f, 0.75f, 1.0f)), 0.1f);
    // The stroke of the pose pad is cyan somewhere along it.
    const Rect pad = ScreenRectOf(demo->gesture->object());
    EXPECT_GT(p.Count(pad, [](Vector3 c) { return c.b > 0.8f && c.g > 0.75f && c.r < 0.45f; }), 50);
    // The model's skin shows under the feedback text, in the middle of the runway.
    const Vector3 modelAt = demo->camera->WorldToScreenPoint(demo->model->FindDescendant("Head")->position(), kWidth, kHeight);
    const Rect head{{modelAt.x - 6, modelAt.y - 6}, {modelAt.x + 6, modelAt.y + 6}};
    // The area is 12 x 12 = 144 pixels. Only a little over 20 need a skin-like order of channels
    // (red over green over blue), because the feedback text may cover the rest.
    EXPECT_GT(p.Count(head, [](Vector3 c) { return c.r > c.g && c.g > c.b && c.r > 0.5f; }), 20);
}

TEST_F(FrontEndTest, CamerasFollowDepthViewportCullingMaskAndClearFlags) {
    Camera& main = AddCamera(Vector4(1, 0, 0, 1));
    Camera& overlay = AddCamera(Vector4(0, 0, 1, 1));
    // A camera with a higher depth is drawn later, so the overlay paints over what the main camera
    // left.
    overlay.depth = 1;
    // The values are x, y, width and height as parts of the screen: the right half, from x = 135
    // to 270. The samples at 67.5 and 202.5 lie in the middle of each half.
    overlay.viewportRect = Vector4(0.5f, 0.0f, 0.5f, 1.0f);
    overlay.cullingMask = 1u << 0;
    MeshRenderer& hidden = AddShape(PrimitiveShape::Box, Vector3(0, 0, 0), Vector3(10, 10, 0.1f), Vector4(0, 1, 0, 1));
    hidden.material.unlit = true;
    // Layer 5 is bit 5 of a culling mask. The overlay's mask has only bit 0, so in the first
    // picture the box stays out although it stands right in front of the camera.
    hidden.object().SetLayer(5);
    main.cullingMask = 0;  // the main camera draws nothing but its background

    Picture p = Shoot("cameras_viewport");
    EXPECT_COLOR(p.At(kWidth * 0.25f, kHeight * 0.5f), Vector3(1, 0, 0), 0.02f);
    EXPECT_COLOR(p.At(kWidth * 0.75f, kHeight * 0.5f), Vector3(0, 0, 1), 0.02f);

    // The overlay sees layer 5 and no longer clears: red shows through around the box.
    overlay.cullingMask = 1u << 5;
    overlay.clearColor = false;
    // The box is 10 units wide, so this makes it 1 unit. At 95 % of the height the view is then
    // free again and shows whether the overlay cleared.
    hidden.object().SetLocalScale(Vector3(0.1f, 0.1f, 1.0f));
    p = Shoot("cameras_overlay");
    EXPECT_COLOR(p.At(kWidth * 0.75f, kHeight * 0.5f), Vector3(0, 1, 0), 0.02f);
    EXPECT_COLOR(p.At(kWidth * 0.75f, kHeight * 0.95f), Vector3(1, 0, 0), 0.02f);
    EXPECT_COLOR(p.At(kWidth * 0.25f, kHeight * 0.5f), Vector3(1, 0, 0), 0.02f);

    // Behind the camera, nothing is drawn.
    hidden.object().SetPosition(Vector3(0, 0, -10));
    p = Shoot("cameras_behind");
    EXPECT_COLOR(p.At(kWidth * 0.75f, kHeight * 0.5f), Vector3(1, 0, 0), 0.02f);
    // The counts are those of the latest render, so this has to follow the shot with the box
    // behind the camera.
    EXPECT_GT(fe_->sceneStats().culled, 0);
}

TEST_F(FrontEndTest, TheDirectionalLightsIntensityDrivesTheFlashes) {
    Camera& cam = AddCamera();
    Light& sun = AddLight(Vector3(0.0f), 1.0f);  // shining along +z, onto the face toward the camera
    sun.shadows = false;
    // A grey of 0.4 leaves room at both ends: brightness can rise by more than 0.2 without
    // clipping at 1 and fall by more than 0.2 before it reaches 0.
    AddShape(PrimitiveShape::Box, Vector3(0), Vector3(2), Vector4(0.4f, 0.4f, 0.4f, 1));
    MeshRenderer& flat = AddShape(PrimitiveShape::Box, Vector3(1.0f, 1.6f, 0), Vector3(0.8f), Vector4(0.9f, 0.2f, 0.6f, 1));
    flat.material.unlit = true;
    const Vector2 centre(kWidth * 0.5f, kHeight * 0.5f);
    // Projects the middle of the front face: the box is 0.8 deep around z = 0, so the face lies at
    // z = -0.4.
    const Vector3 flatAt = cam.WorldToScreenPoint(Vector3(1.0f, 1.6f, -0.4f), kWidth, kHeight);

    const Vector3 normal = Shoot("light_regular").At(centre);
    sun.intensity = 2.0f;
    const Picture flash = Shoot("light_flash");
    EXPECT_GT(flash.At(centre).r, normal.r + 0.2f);
    EXPECT_COLOR(flash.At(flatAt.x, flatAt.y), Vector3(0.9f, 0.2f, 0.6f), 0.02f);  // unlit: its own colour
    sun.intensity = 0.0f;
    const Vector3 dark = Shoot("light_off").At(centre);
    EXPECT_LT(dark.r, normal.r - 0.2f);
    EXPECT_GT(dark.r, 0.05f);  // the sky still lights it a little
}

TEST_F(FrontEndTest, ObjectsCastShadowsOnTheGround) {
    Camera& cam = AddCamera(Vector4(0.5f, 0.6f, 0.9f, 1), Vector3(0, 9, -9));
    // From (0, 9, -9) the camera looks down at 45 degrees with x = 0 in the middle, so ground
    // points at -x and +x are seen alike and can be compared.
    cam.object().LookAt(Vector3(0, 0, 0));
    Light& sun = AddLight(Vector3(45.0f, -90.0f, 0.0f));  // down and toward -x
    MeshRenderer& ground = AddShape(PrimitiveShape::Plane, Vector3(0), Vector3(30, 1, 30), Vector4(0.8f, 0.8f, 0.8f, 1));
    // The box hangs with its centre at height 2, and light falling at 45 degrees moves its shadow
    // by the same 2 units. Its sides reach only x = -0.75 and 0.75, so it does not stand on either
    // sample point.
    MeshRenderer& box = AddShape(PrimitiveShape::Box, Vector3(0, 2, 0), Vector3(1.5f), Vector4(0.9f, 0.3f, 0.3f, 1));
    // The shadow falls 2 units toward -x of the box; +x stays lit.
    const Vector3 shaded = cam.WorldToScreenPoint(Vector3(-2, 0, 0), kWidth, kHeight);
    const Vector3 lit = cam.WorldToScreenPoint(Vector3(2, 0, 0), kWidth, kHeight);
    Picture p = Shoot("shadow_on");
    // The length of the colour serves as brightness, so a shadow that also shifts the tint still
    // gives one number to compare.
    const float inShadow = glm::length(p.At(shaded.x, shaded.y)), inLight = glm::length(p.At(lit.x, lit.y));
    EXPECT_LT(inShadow, inLight * 0.8f);
    // Without a shadow: from a light that casts none, a box that casts none, a ground that
    // takes none.
    auto evenlyLit = [&](const char* name) {
        // The two sample points are mirror images about the camera's middle, so without a shadow
        // they should look the same to within 0.03.
        const Picture q = Shoot(name);
        EXPECT_NEAR(glm::length(q.At(shaded.x, shaded.y)), glm::length(q.At(lit.x, lit.y)), 0.03f) << name;
    };
    // Each switch is turned back on before the next is turned off. Otherwise a switch that does
    // nothing would pass because of the one before it.
    sun.shadows = false;
    evenlyLit("shadow_light_off");
    sun.shadows = true;
    box.castShadows = false;
    evenlyLit("shadow_caster_off");
    box.castShadows = true;
    ground.receiveShadows = false;
    evenlyLit("shadow_receiver_off");
}

TEST_F(FrontEndTest, TranslucentMaterialsBlendWithWhatIsBehind) {
    AddCamera(Vector4(1, 0, 0, 1));
    MeshRenderer& glass = AddShape(PrimitiveShape::Box, Vector3(0), Vector3(3), Vector4(0, 1, 0, 0.5f));
    glass.material.unlit = true;
    const Picture p = Shoot("translucent");
    // One layer of half-covering green over red gives 0.5 * green + 0.5 * red. If the far side of
    // the box blended in as a second layer, the result would be (0.25, 0.75, 0), well outside the
    // tolerance.
    EXPECT_COLOR(p.At(kWidth * 0.5f, kHeight * 0.5f), Vector3(0.5f, 0.5f, 0), 0.03f);
}

TEST_F(FrontEndTest, NamedMeshesDrawAndUnknownOnesBecomeBoxes) {
    Camera& cam = AddCamera(Vector4(0, 0, 0, 1), Vector3(0, 1, -4));
    AddLight(Vector3(30, 20, 0)).shadows = false;
    const char* names[] = {"Flower", "Cactus", "Coin", "Hurdle", "Spectator", "Cone", "NoSuchMesh"};
    // Has to exist before the first render, because the warning about the unknown mesh comes only
    // once.
    ScopedLogCapture log;
    for (int i = 0; i < 7; ++i) {
        // Seven shapes 0.4 apart, from x = -1.2 to 1.2, in a row centred in front of the camera.
        // The last name has no mesh.
        MeshRenderer& mr = AddShape(PrimitiveShape::Mesh, Vector3(-1.2f + 0.4f * float(i), 1, 0), Vector3(0.35f),
                                    Vector4(0.2f, 0.4f, 1, 1));
        mr.meshName = names[i];
    }
    const Picture p = Shoot("named_meshes");
    for (int i = 0; i < 7; ++i) {
        const Vector3 at = cam.WorldToScreenPoint(Vector3(-1.2f + 0.4f * float(i), 1, 0), kWidth, kHeight);
        // A window of 36 x 36 pixels around each shape. The background is black, so a pixel
        // brighter than 0.1 belongs to something drawn.
        const Rect around{{at.x - 18, at.y - 18}, {at.x + 18, at.y + 18}};
        EXPECT_GT(p.Count(around, [](Vector3 c) { return glm::length(c) > 0.1f; }), 40) << names[i];
    }
    EXPECT_EQ(log->Count("MeshCache: no mesh named \"NoSuchMesh\"; drawing a box"), 1);
    // A second render of the same scene must not add another warning, which would otherwise fill
    // the log at every frame.
    Shoot("named_meshes_again");
    EXPECT_EQ(log->Count("MeshCache: no mesh named \"NoSuchMesh\"; drawing a box"), 1);
}

TEST_F(FrontEndTest, ACardThatFacesTheCameraIsDrawnTurnedToItAndLeavesItsObjectAlone) {
    AddCamera(Vector4(0, 0, 0, 1));
    // A thin card turned edge-on to the camera.
    MeshRenderer& card = AddShape(PrimitiveShape::Box, Vector3(0), Vector3(2, 2, 0.05f), Vector4(1, 1, 1, 1));
    card.material.unlit = true;
    // A quarter turn about y puts the 2-unit width along the line of sight, and the camera sees
    // only the edge, 0.05 units thick.
    card.object().SetRotation(EulerDegrees(0.0f, 90.0f, 0.0f));
    const Rect middle{{kWidth * 0.5f - 40, kHeight * 0.5f - 40}, {kWidth * 0.5f + 40, kHeight * 0.5f + 40}};
    auto lit = [](Vector3 c) { return c.r > 0.9f; };
    // The window holds 80 * 80 = 6400 pixels, so the limit is 800, an average of 10 per row.
    EXPECT_LT(Shoot("card_edge_on").Count(middle, lit), 80 * 80 / 8);  // a strip a few pixels wide
    card.faceCamera = true;
    // Equality, because a 2-unit card turned to the camera covers the whole window; a card only
    // partly turned would leave dark pixels in it.
    EXPECT_EQ(Shoot("card_facing").Count(middle, lit), 80 * 80);
    // The turn toward the camera is made for drawing only. Writing it back to the object would
    // change this angle and disturb anything else that uses the rotation.
    const Vector3 e = ToEulerDegrees(card.object().rotation());
    EXPECT_NEAR(std::fabs(e.y), 90.0f, 0.01f);
}

TEST_F(FrontEndTest, AGlareKeptInPlaceShowsOnlyForItsLifetimeAfterARestart) {
    AddCamera(Vector4(0, 0, 0, 1));
    Object& point = scene_.CreateObject("Flash");
    auto* glare = point.AddComponent<ParticleBurst>();
    glare->look = ParticleBurst::Look::Glare;
    // Set before the first step, so the step below gives the glare no reason to start by itself.
    glare->playOnEnable = false;
    glare->count = 1;
    // With no speed and no gravity the single particle stays at the origin, which is the centre
    // pixel the test looks at.
    glare->speed = 0.0f;
    glare->gravity = 0.0f;
    glare->lifetime = 0.1f;
    glare->size = 2.0f;
    scene_.time().fixedDeltaTime = 1.0f / 60.0f;
    scene_.Step();
    auto centre = [](const Picture& p) { return glm::length(p.At(kWidth * 0.5f, kHeight * 0.5f)); };
    EXPECT_LT(centre(Shoot("glare_unseen")), 0.05f) << "nothing before a restart";
    // No step follows before the picture: a restarted glare has to show at once.
    glare->Restart();
    EXPECT_GT(centre(Shoot("glare_restarted")), 0.5f);
    // Eight steps of 1/60 s make about 0.133 s, just past the lifetime of 0.1 s.
    for (int i = 0; i < 8; ++i) scene_.Step();  // past its 0.1 s
    EXPECT_LT(centre(Shoot("glare_over")), 0.05f);
}

TEST_F(FrontEndTest, ImagesFillTintFadeClipAndScale) {
    Object& canvas = AddCanvas();
    const Vector4 green(0, 1, 0, 1);
    // The image spans x from 10 to 110, so half a fill ends at x = 60. The samples at 30 and 90
    // lie on either side of that.
    AddImage(canvas, {10, 10}, {100, 40}, green).fillAmount = 0.5f;  // left half shows
    Image& radial = AddImage(canvas, {150, 10}, {100, 100}, green);
    radial.fillMethod = FillMethod::Radial360;
    // Origin 2 starts the sweep at the top. A quarter turn from there fills the part right of and
    // above the centre (200, 60): (225, 85) is green, (175, 85) and (225, 35) are not.
    radial.fillOrigin = 2;
    radial.fillAmount = 0.25f;  // the top-right quarter
    Image& ready = AddImage(canvas, {10, 150}, {60, 40}, Vector4(1));
    ready.object().AddComponent<Button>();
    Image& off = AddImage(canvas, {80, 150}, {60, 40}, Vector4(1));
    off.object().AddComponent<Button>()->interactable = false;
    Object& group = AddRect(canvas, {150, 150}, {100, 100});
    auto* fade = group.AddComponent<CanvasGroup>();
    // The group's alpha multiplies into its children, so the opaque red image inside it is drawn
    // at half strength.
    fade->alpha = 0.5f;
    AddImage(group, {0, 0}, {100, 100}, Vector4(1, 0, 0, 1));
    Object& window = AddRect(canvas, {10, 250}, {50, 50});
    window.AddComponent<RectMask>();
    // The image reaches x = 210 but its window ends at x = 60, so the sample at x = 100 is inside
    // the image and outside the mask.
    AddImage(window, {0, 0}, {200, 50}, Vector4(0, 0, 1, 1));

    Picture p = Shoot("ui_images");
    EXPECT_COLOR(p.At(30, 30), Vector3(0, 1, 0), 0.01f);
    EXPECT_COLOR(p.At(90, 30), kClear, 0.01f);
    EXPECT_COLOR(p.At(225, 85), Vector3(0, 1, 0), 0.01f);
    EXPECT_COLOR(p.At(175, 85), kClear, 0.01f);
    EXPECT_COLOR(p.At(225, 35), kClear, 0.01f);
    EXPECT_COLOR(p.At(40, 170), Vector3(1), 0.01f);
    // Disabled: 0.78 grey at half alpha over the background.
    EXPECT_COLOR(p.At(110, 170), kClear * 0.5f + Vector3(0.78f) * 0.5f, 0.02f);
    // Worked out, this is (0.56, 0.06, 0.07).
    EXPECT_COLOR(p.At(200, 200), kClear * 0.5f + Vector3(1, 0, 0) * 0.5f, 0.02f);
    EXPECT_COLOR(p.At(30, 275), Vector3(0, 0, 1), 0.01f);
    EXPECT_COLOR(p.At(100, 275), kClear, 0.01f);  // clipped by the mask

    // From here the same scene is changed and drawn again without a step, so the new alpha and
    // button tints must take effect at the next render.
    fade->alpha = 0.0f;
    off.object().GetComponent<Button>()->interactable = true;
    // The pointer over the first button and pressing the second.
    auto* hovered = ready.object().GetComponent<Button>();
    auto* pressed = off.object().GetComponent<Button>();
    // The handlers are called directly with empty event data, so no event system or real pointer
    // is involved.
    hovered->OnPointerEnter(PointerEventData());
    // A press comes after an enter, as with a real pointer. The button is then both hovered and
    // pressed, and the darker pressed tint (0.78) has to win over the hover tint (0.96).
    pressed->OnPointerEnter(PointerEventData());
    pressed->OnPointerDown(PointerEventData());
    p = Shoot("ui_images_changed");
    EXPECT_COLOR(p.At(200, 200), kClear, 0.01f);
    EXPECT_COLOR(p.At(40, 170), Vector3(0.96f), 0.01f);
    EXPECT_COLOR(p.At(110, 170), Vector3(0.78f), 0.01f);
}

TEST_F(FrontEndTest, CanvasesStackBySortingOrderAndScaleWithTheScreen) {
    // Created first but drawn last: if canvases were stacked in order of creation, the blue one
    // would cover the yellow square.
    Object& top = AddCanvas(5);
    Object& bottom = AddCanvas(0);
    AddImage(bottom, {0, 0}, {kWidth, kHeight}, Vector4(0, 0, 1, 1));
    auto* scaler = top.AddComponent<CanvasScaler>();
    // The reference is 135 x 240, which gives a scale of 2, so the square from 10 to 30 is drawn
    // from 20 to 60. That puts 55 inside it, and 65 and 15 outside; without scaling, 15 would be
    // inside.
    scaler->referenceResolution = Vector2(kWidth / 2.0f, kHeight / 2.0f);  // everything twice as big
    AddImage(top, {10, 10}, {20, 20}, Vector4(1, 1, 0, 1));
    const Picture p = Shoot("ui_canvases");
    EXPECT_COLOR(p.At(55, 55), Vector3(1, 1, 0), 0.01f);
    EXPECT_COLOR(p.At(65, 55), Vector3(0, 0, 1), 0.01f);
    EXPECT_COLOR(p.At(15, 15), Vector3(0, 0, 1), 0.01f);
}

TEST_F(FrontEndTest, RichTextShowsColoursStylesAndTheCoinzSprite) {
    Object& canvas = AddCanvas();
    Label& colours = AddLabel(canvas, {5, 425}, {260, 50}, "<color=red>MMM</color><color=#00FF00>MMM</color>");
    // Same letters and size as the struck and the bold label, so this one is the measure against
    // which their extra ink is counted.
    Label& plain = AddLabel(canvas, {5, 370}, {260, 50}, "nnnnnn");
    Label& struck = AddLabel(canvas, {5, 315}, {260, 50}, "<s>nnnnnn</s>");
    Label& bold = AddLabel(canvas, {5, 260}, {260, 50}, "<b>nnnnnn</b>");
    Label& coin = AddLabel(canvas, {5, 205}, {260, 50}, "16  <sprite=0>");
    Label& unknown = AddLabel(canvas, {5, 150}, {260, 50}, "x <sprite name=Mystery>");
    Label& xOnly = AddLabel(canvas, {5, 95}, {260, 50}, "x<sprite=3>");  // no sprite 3 in the set: a box too
    Label& right = AddLabel(canvas, {150, 40}, {115, 50}, "ok");
    right.horizontalAlignment = HorizontalAlignment::Right;
    // Opened before the render so that it catches the warnings about the two missing sprites.
    ScopedLogCapture log;
    const Picture p = Shoot("ui_rich_text");

    // Counts matching pixels within a label's own rectangle, so the labels, which do not overlap,
    // cannot add to each other's numbers.
    auto ink = [&](const Label& l, auto pred) { return p.Count(ScreenRectOf(l.object()), pred); };
    auto isRed = [](Vector3 c) { return c.r > 0.7f && c.g < 0.3f; };
    auto isGreen = [](Vector3 c) { return c.g > 0.7f && c.r < 0.3f; };
    auto isWhite = [](Vector3 c) { return c.r > 0.6f && c.g > 0.6f && c.b > 0.6f; };
    // Three 40 px M's take about 104 px: red first, then green.
    EXPECT_GT(p.Count(Rect{{5, 425}, {95, 475}}, isRed), 40);
    // The colours change at about x = 5 + 104 = 109. The stretch from 95 to 125 is left unchecked,
    // so slightly different letter widths do not matter.
    EXPECT_EQ(p.Count(Rect{{125, 425}, {265, 475}}, isRed), 0);
    EXPECT_GT(p.Count(Rect{{125, 425}, {200, 475}}, isGreen), 40);
    EXPECT_GT(ink(struck, isWhite), ink(plain, isWhite) + 30);  // the line through the letters
    EXPECT_GT(ink(bold, isWhite), ink(plain, isWhite) + 20);
    EXPECT_GT(ink(coin, Gold), 100);
    EXPECT_GT(ink(unknown, isWhite), 600);  // "x" and a plain white box
    EXPECT_GT(ink(xOnly, isWhite), 600);
    EXPECT_EQ(log->Count("UiRenderer: no sprite named \"Mystery\"; drawing a plain rectangle"), 1);
    EXPECT_EQ(log->Count("UiRenderer: no sprite 3 in the sprite set \"\"; drawing a plain rectangle"), 1);
    const Rect rr = ScreenRectOf(right.object());
    // The label is 115 pixels wide and its text short, so right alignment leaves the left half
    // empty; left-aligned or centred text would put white pixels there.
    EXPECT_EQ(p.Count(Rect{rr.min, {rr.center().x, rr.max.y}}, isWhite), 0);
    EXPECT_GT(p.Count(Rect{{rr.center().x, rr.min.y}, rr.max}, isWhite), 10);
    (void)colours;
}

TEST_F(FrontEndTest, TextLargerThanItsRectangleIsReportedOncePerLabel) {
    Object& canvas = AddCanvas();
    // AddLabel would call each object "Rect"; here the names matter, because the warning gives the
    // label's path, such as Canvas/Wide.
    auto named = [&](const char* name, Vector2 pos, Vector2 size, const std::string& text) -> Label& {
        Object& o = scene_.CreateObject(name, &canvas);
        o.AddComponent<RectTransform>()->Place(Vector2(0.0f), pos, size);
        auto* l = o.AddComponent<Label>();
        l->text = text;
        l->fontSize = 40.0f;
        l->wordWrap = false;
        return *l;
    };
    // One label is too wide, one has three lines of 40 px text in a height of 50, and one fits and
    // must not be reported.
    named("Wide", {5, 400}, {100, 50}, "nnnnnnnnnn");
    named("Tall", {5, 250}, {260, 50}, "n<br>n<br>n");
    named("Fits", {5, 100}, {260, 50}, "nn");
    ScopedLogCapture log;
    fe_->Render(scene_);
    fe_->Render(scene_);  // once per label, not per frame
    std::vector<std::string> lines;
    // Finding the text at position 0 tests for a prefix, so other messages from the renders are
    // left out.
    for (const std::string& line : log->Texts())
        if (line.rfind("UiRenderer: the text ", 0) == 0) lines.push_back(line);
    // An ASSERT, because the lines below index the list and would read past its end if a warning
    // were missing.
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("\"nnnnnnnnnn\" of Canvas/Wide needs "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(", more than its 100x50"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" of Canvas/Tall needs "), std::string::npos) << lines[1];
}

TEST_F(FrontEndTest, RoundedImagesAndFramesKeepTheirCornersClear) {
    Object& canvas = AddCanvas();
    Image& card = AddImage(canvas, {20, 20}, {200, 120}, Vector4(1, 0, 0, 1));
    card.cornerRadius = 30.0f;
    Image& frame = AddImage(canvas, {20, 200}, {200, 120}, Vector4(0, 1, 0, 1));
    // The rectangle starts at (20, 20), so the arc at this corner has its centre at (50, 50). The
    // point (21.5, 21.5) is about 40 pixels from it and cut off; (30, 30) is about 28 away and so
    // inside the radius of 30.
    frame.cornerRadius = 30.0f;
    // The line lies inside the rectangle: the bottom edge covers y from 200 to 206, so y = 202 is
    // green and y = 260 is hollow.
    frame.outlineWidth = 6.0f;
    const Picture p = Shoot("ui_rounded");
    EXPECT_COLOR(p.At(120, 80), Vector3(1, 0, 0), 0.01f);     // the middle
    EXPECT_COLOR(p.At(21, 80), Vector3(1, 0, 0), 0.01f);      // a straight edge, to its last pixel
    EXPECT_COLOR(p.At(21.5f, 21.5f), kClear, 0.02f);          // the very corner is cut off
    EXPECT_COLOR(p.At(30, 30), Vector3(1, 0, 0), 0.05f);      // inside the arc
    EXPECT_COLOR(p.At(120, 202), Vector3(0, 1, 0), 0.01f);    // the frame's bottom edge
    EXPECT_COLOR(p.At(120, 260), kClear, 0.01f);              // its hollow middle
    EXPECT_COLOR(p.At(21.5f, 201.5f), kClear, 0.02f);
}

TEST_F(FrontEndTest, ModalsDimOrHideWhatIsDrawnBeforeThem) {
    Object& canvas = AddCanvas();
    AddImage(canvas, {100, 0}, {kWidth - 100, kHeight}, Vector4(1, 1, 1, 1));  // a white screen behind
    Object& low = AddCanvas(-1);
    AddImage(low, {10, 10}, {50, 50}, Vector4(0, 0, 1, 1));           // a lower canvas, also behind
    Object& top = AddCanvas(3);
    AddImage(top, {200, 400}, {40, 40}, Vector4(1, 1, 0, 1));           // a canvas above everything
    Object& screen = scene_.CreateObject("Screen", &canvas);
    // The modal covers only 100 to 150 in both directions. The samples at (200, 200) and (30, 30)
    // lie outside it, so they show that the backdrop spans the whole screen and not just this
    // rectangle.
    screen.AddComponent<RectTransform>()->Place(Vector2(0.0f), Vector2(100, 100), Vector2(50, 50));  // any size
    Modal& modal = *screen.AddComponent<Modal>();
    AddImage(screen, {5, 5}, {20, 20}, Vector4(1, 0, 0, 1));
    struct Case {
        ModalBackdrop backdrop;
        Vector3 behind;  // a point of the white screen
        Vector3 lower;   // a point of the lower canvas's blue square
    };
    // Dim blends half black over what is behind, so white becomes 0.5 and blue (0, 0, 0.5). Opaque
    // shows the backdrop colour alone. Cover shows the clear colour, so what is behind is not
    // drawn and the backdrop colour does not appear.
    for (const Case& c : {Case{ModalBackdrop::Dim, Vector3(0.5f), Vector3(0, 0, 0.5f)},
                          Case{ModalBackdrop::Opaque, Vector3(0.2f, 0.1f, 0.3f), Vector3(0.2f, 0.1f, 0.3f)},
                          Case{ModalBackdrop::Cover, kClear, kClear}}) {
        SCOPED_TRACE(ToString(c.backdrop));
        modal.backdrop = c.backdrop;
        // The alpha of 0.4 is there to be ignored: if Opaque blended with it, the white screen
        // would shine through and miss the expected colour.
        modal.backdropColor = c.backdrop == ModalBackdrop::Dim ? Vector4(0, 0, 0, 0.5f) : Vector4(0.2f, 0.1f, 0.3f, 0.4f);
        const Picture p = Shoot(std::string("ui_modal_") + ToString(c.backdrop));
        EXPECT_COLOR(p.At(200, 200), c.behind, 0.02f);
        EXPECT_COLOR(p.At(30, 30), c.lower, 0.02f);
        EXPECT_COLOR(p.At(115, 115), Vector3(1, 0, 0), 0.01f);  // its own parts
        EXPECT_COLOR(p.At(220, 420), Vector3(1, 1, 0), 0.01f);  // what is above it
    }
}

TEST_F(FrontEndTest, AShrunkLabelIsDrawnAsTheEngineMeasuresIt) {
    Object& canvas = AddCanvas();
    Label& title = AddLabel(canvas, {5, 300}, {120, 50}, "A TITLE TOO LONG", 40.0f);
    title.overflow = TextOverflow::Shrink;
    // The text may shrink to 0.2 * 40 = 8 px. With too high a limit it could stop shrinking before
    // it fits.
    title.minFontScale = 0.2f;
    // The same text and rectangle without shrinking, to show that the text really is too long and
    // that the checks notice it.
    Label& fixed = AddLabel(canvas, {5, 100}, {120, 50}, "A TITLE TOO LONG", 40.0f);
    EXPECT_FALSE(UiTextMeasurerIsApproximate()) << "the front end measures with its fonts";
    ScopedLogCapture log;
    const Picture p = Shoot("ui_shrunk");
    // Measured by the engine, apart from the drawing; the pixel check at the end then shows that
    // the drawn text keeps to the same size.
    const TextExtent e = MeasureLabel(title);
    EXPECT_TRUE(e.fits);
    EXPECT_LT(e.scale, 0.6f);
    EXPECT_FALSE(MeasureLabel(fixed).fits);
    EXPECT_EQ(LabelsOutsideTheirRect(scene_), std::vector<const Label*>{&fixed});
    // The renderer warns about the fixed one only: it drew the shrunk one inside its box.
    int warned = 0;
    for (const std::string& line : log->Texts()) warned += line.rfind("UiRenderer: the text ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(warned, 1);
    // Its glyphs stay inside its rectangle.
    int outside = 0;
    // The rectangle ends at x = 5 + 120 = 125. The scan starts at 126, one pixel further on, so a
    // softened edge does not count as spilling over.
    for (int y = 300; y < 350; ++y)
        for (int x = 126; x < 200; ++x) outside += p.At(float(x) + 0.5f, float(y) + 0.5f).r > 0.5f ? 1 : 0;
    EXPECT_EQ(outside, 0);
}

TEST_F(FrontEndTest, PolylinesDrawAlongTheirPoints) {
    Object& canvas = AddCanvas();
    Object& area = AddRect(canvas, {20, 20}, {200, 200});
    auto* line = area.AddComponent<UILineRenderer>();
    line->color = Vector4(1, 1, 0, 1);
    line->thickness = 8.0f;
    // The points are relative to the area at (20, 20): on screen the line runs from (30, 30) to
    // (210, 30) and up to (210, 210). At 8 thick it covers 4 pixels to each side, so y = 40 is
    // already clear of the lower part.
    line->SetPoints({{10, 10}, {190, 10}, {190, 190}});
    const Picture p = Shoot("ui_polyline");
    EXPECT_COLOR(p.At(120, 30), Vector3(1, 1, 0), 0.01f);
    EXPECT_COLOR(p.At(210, 120), Vector3(1, 1, 0), 0.01f);
    EXPECT_COLOR(p.At(120, 40), kClear, 0.01f);
    EXPECT_COLOR(p.At(120, 120), kClear, 0.01f);
    // The outer corner would be (214, 26). The bevel cuts it along the line from (210, 26) to
    // (214, 30), where x - y = 184. This point has 183 and is filled; the next has 187 and is cut
    // away.
    EXPECT_COLOR(p.At(211.5f, 28.5f), Vector3(1, 1, 0), 0.01f);  // the outer corner is filled
    EXPECT_COLOR(p.At(213.5f, 26.5f), kClear, 0.01f);          // and bevelled
}

// Pushes an SDL event the way the window system would.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// The position is in SDL's window coordinates, with y counted down from the top edge.
SDL_Event MouseButton(unsigned int window, bool down, int x, int y) {
    // Zeroes the whole union, so fields that are not set below do not hold leftover bytes.
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event WindowEvent(unsigned int window, SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

TEST_F(FrontEndTest, MouseTouchAndKeysBecomeEngineInput) {
    const unsigned int win = fe_->windowId();
    // Pixel row 20 from the top has its centre at 20.5, which becomes y = 480 - 20.5 = 459.5 in
    // the engine.
    Push(MouseButton(win, true, 10, 20));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    Push(key);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    // SDL gives finger positions as parts of the window from the top left, so (0.25, 0.25) becomes
    // x = 67.5 and y = 0.75 * 480 = 360.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    ASSERT_TRUE(fe_->PumpEvents(input_));
    EXPECT_EQ(input_.screenWidth(), kWidth);
    EXPECT_EQ(input_.screenHeight(), kHeight);
    // Pumping only hands the events to the input; the step makes them the current touches and
    // keys. The checks therefore come after both.
    scene_.Step();
    ASSERT_EQ(input_.touchCount(), 2);
    const Touch& mouse = input_.GetTouch(0);
    EXPECT_EQ(mouse.fingerId, Input::kMouseFingerId);
    EXPECT_EQ(mouse.phase, TouchPhase::Began);
    EXPECT_EQ(mouse.position, Vector2(10.5f, kHeight - 20.5f));  // y up, pixel centres
    const Touch& touch = input_.GetTouch(1);
    // SDL's id 77 is replaced by a small number of the engine's own, apart from the id kept for
    // the mouse.
    EXPECT_EQ(touch.fingerId, 1);
    EXPECT_EQ(touch.position, Vector2(kWidth * 0.25f, kHeight * 0.75f));
    EXPECT_TRUE(input_.GetKeyDown(Key::Space));

    Push(MouseButton(win, false, 10, 20));
    finger.type = SDL_FINGERUP;
    Push(finger);
    key.type = SDL_KEYUP;
    Push(key);
    ASSERT_TRUE(fe_->PumpEvents(input_));
    scene_.Step();
    // A lifted touch stays in the list for one more step with the phase Ended, so code that looks
    // once per step can see the release.
    EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input_.GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_TRUE(input_.GetKeyUp(Key::Space));

    // Two fingers take ids 1 and 2; a finger that comes after the first lifted reuses 1.
    auto fingerEvent = [](Uint32 type, SDL_FingerID id) {
        SDL_Event f{};
        f.type = type;
        f.tfinger.fingerId = id;
        f.tfinger.x = f.tfinger.y = 0.5f;
        return f;
    };
    Push(fingerEvent(SDL_FINGERDOWN, 500));
    Push(fingerEvent(SDL_FINGERDOWN, 600));
    ASSERT_TRUE(fe_->PumpEvents(input_));
    scene_.Step();
    // The lift and the new press arrive in the same pump and share id 1. The input has to spread
    // them over steps, or the end of the old touch would be lost.
    Push(fingerEvent(SDL_FINGERUP, 500));
    Push(fingerEvent(SDL_FINGERDOWN, 700));
    ASSERT_TRUE(fe_->PumpEvents(input_));
    for (int i = 0; i < 3; ++i) scene_.Step();  // the old 1 ends, the new 1 begins, then rests
    std::vector<std::pair<int, TouchPhase>> now;
    for (const Touch& t : input_.touches()) now.emplace_back(t.fingerId, t.phase);
    // Finger 2 is now listed first, because the old touch 1 was removed and its successor was
    // added at the end.
    EXPECT_EQ(now, (std::vector<std::pair<int, TouchPhase>>{{2, TouchPhase::Stationary}, {1, TouchPhase::Stationary}}));
}

TEST_F(FrontEndTest, TypedTextBecomesEngineInput) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The last two bytes are one character in UTF-8, so this also checks that text passes through
    // without being cut between bytes.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Zo\xc3\xab");
    Push(text);
    // The same event is pushed again with shorter text. SDL copies an event when it is pushed, so
    // the first one keeps its own.
    text.text.text[0] = '!';
    text.text.text[1] = '\0';
    Push(text);
    ASSERT_TRUE(fe_->PumpEvents(input_));
    scene_.Step();
    // Both events came before one step, so their texts are joined in the order they were typed.
    EXPECT_EQ(input_.typedText(), "Zo\xc3\xab!");
    scene_.Step();
    // Typed text lasts for one step; otherwise a text field would take in the same letters again.
    EXPECT_EQ(input_.typedText(), "");
}

TEST_F(FrontEndTest, FocusAndMinimisingRaiseTheirEventsAndQuitEndsTheLoop) {
    std::vector<std::string> seen;
    // The handlers write to a local list while the front end lives on after this test, so both are
    // unsubscribed at the end.
    auto focusToken = fe_->onFocusChanged.Subscribe([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
    auto pauseToken = fe_->onPauseChanged.Subscribe([&](bool p) { seen.push_back(p ? "pause" : "resume"); });
    const unsigned int win = fe_->windowId();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_LEFT;
    // The key goes down and is never released by an event, so only the loss of focus can end it.
    Push(key);
    ASSERT_TRUE(fe_->PumpEvents(input_));
    scene_.Step();
    EXPECT_TRUE(input_.GetKey(Key::LeftArrow));

    Push(WindowEvent(win, SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(win, SDL_WINDOWEVENT_MINIMIZED));
    Push(WindowEvent(win, SDL_WINDOWEVENT_MINIMIZED));  // said twice, paused once
    // An id that is not this window's. If it were handled, an extra "focus" would appear in the
    // list.
    Push(WindowEvent(win + 1000, SDL_WINDOWEVENT_FOCUS_GAINED));  // another window's
    ASSERT_TRUE(fe_->PumpEvents(input_));
    scene_.Step();
    EXPECT_FALSE(input_.GetKey(Key::LeftArrow));  // released when focus went
    EXPECT_TRUE(fe_->minimized());
    Push(WindowEvent(win, SDL_WINDOWEVENT_RESTORED));
    Push(WindowEvent(win, SDL_WINDOWEVENT_FOCUS_GAINED));
    ASSERT_TRUE(fe_->PumpEvents(input_));
    // The whole list is compared, which checks the order and also that the repeated minimise and
    // the foreign event added nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // Quitting is reported by the one pump that takes the event from the queue; the next finds
    // nothing and returns true.
    EXPECT_FALSE(fe_->PumpEvents(input_));
    EXPECT_TRUE(fe_->PumpEvents(input_));  // the window itself is still there
    fe_->onFocusChanged.Unsubscribe(focusToken);
    fe_->onPauseChanged.Unsubscribe(pauseToken);
}

TEST_F(FrontEndTest, ScreenshotsArePngFilesAndFailuresAreReported) {
    AddCamera(Vector4(0, 0.5f, 0, 1));
    fe_->Render(scene_);
    const std::string path = ShotPath("screenshot_check");
    // A file left by an earlier run would let the checks pass without anything being written.
    // Removing a file that is not there is no error.
    std::filesystem::remove(path);
    ASSERT_TRUE(fe_->SaveScreenshot(path));
    std::ifstream f(path, std::ios::binary);
    char sig[8] = {};
    f.read(sig, 8);
    // A PNG file begins with a non-text byte followed by the letters PNG, so the comparison starts
    // at the second byte.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(path), 100u);

    ScopedLogCapture log;
    EXPECT_FALSE(fe_->SaveScreenshot("/nonexistent-folder/shot.png"));
    EXPECT_TRUE(log->Contains("FrontEnd: could not write the screenshot /nonexistent-folder/shot.png"));
    // Never opened, so each of these calls has to return false instead of reaching for a window or
    // context that does not exist.
    FrontEnd closed;
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_FALSE(closed.ReadPixels(px, w, h));
    EXPECT_FALSE(closed.SaveScreenshot(path));
    EXPECT_FALSE(closed.PumpEvents(input_));
}

TEST_F(FrontEndTest, AudioPullsFromTheMixerAndFallsBackToTheDummyDriver) {
    ScopedLogCapture log;
    // Set before the audio is opened, because SDL reads the name then. A driver that does not
    // exist forces the fallback on any machine.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoftwareMixer mixer;
    ASSERT_TRUE(fe_->OpenAudio(mixer));
    EXPECT_EQ(fe_->audio().driver(), "dummy");
    EXPECT_TRUE(log->ContainsPart("AudioOut: no audio device ("));
    // The device pulls sound on its own time, so the test polls for up to 5 seconds and stops as
    // soon as 2048 frames have gone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (fe_->audio().framesPulled() < 2048 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(fe_->audio().framesPulled(), 2048);
    // The mixer is local to this test and the front end is not, so the audio must stop pulling
    // before the mixer is destroyed.
    fe_->CloseAudio();
    EXPECT_FALSE(fe_->audio().isOpen());
    unsetenv("SDL_AUDIODRIVER");
}

// A plain test without the fixture: it needs no context and so also runs where the picture tests
// are skipped.
TEST(FrontEndDisplay, AvailableWithADisplayOrTheOffscreenDriver) {
    struct Env {
        const char* name;
        std::string saved;
        bool had;
    };
    // The tests share one process, so these variables are saved here and put back at the end;
    // other tests depend on the video driver set for them.
    Env env[] = {{"DISPLAY", "", false}, {"WAYLAND_DISPLAY", "", false}, {"SDL_VIDEODRIVER", "", false}};
    for (Env& e : env)
        if (const char* v = std::getenv(e.name)) e.saved = v, e.had = true;
    // All three start out unset, so the answers do not depend on the machine's own display.
    for (Env& e : env) unsetenv(e.name);
    EXPECT_FALSE(FrontEnd::DisplayAvailable());
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_TRUE(FrontEnd::DisplayAvailable());
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // Naming a driver that needs a display is not enough while no display is named.
    EXPECT_FALSE(FrontEnd::DisplayAvailable());
    setenv("DISPLAY", ":5", 1);
    EXPECT_TRUE(FrontEnd::DisplayAvailable());
    unsetenv("DISPLAY");
    // DISPLAY has just been removed and the driver still says x11, so this shows that the Wayland
    // variable alone is enough.
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    EXPECT_TRUE(FrontEnd::DisplayAvailable());
    for (Env& e : env) {
        // A variable that was not set before is removed again, because an empty value is not the
        // same as none.
        if (e.had) setenv(e.name, e.saved.c_str(), 1);
        else unsetenv(e.name);
    }
}

}  // namespace
