/*
 * Builds a runway world and a canvas in code and moves them along one clock. BuildDemoScene
 * connects the animation system, input and event system to the scene, then fills it with
 * BuildWorld and BuildCanvas before loading is finished. Both builders store pointers to the parts
 * that change in DemoScene, and Step uses some of them to set positions, light and fills before it
 * advances the scene itself. Tags and names link the two halves: Step finds the coins by tag and
 * starts the jump by its state name.
 */
#include "render/demo/DemoScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Renderable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scroll.h"

namespace render {

using eng::Object;
using eng::Vector2;
using eng::Vector3;
using eng::Vector4;

namespace {

// Jump is the only state with a transition: Step starts it by name and it returns to Move near its
// end without further help. No transition leads out of Idle, Pose or Fall, so a Play call is
// needed to leave them. Renaming Jump here means changing Step as well.
constexpr const char* kModelAnimator = R"({
  "name": "DemoModel",
  "parameters": [
    {"name": "HighHeels", "type": "bool", "default": true},
    {"name": "Stumble", "type": "bool"},
    {"name": "WalkSpeed", "type": "float", "default": 1.2}
  ],
  "layers": [
    {"name": "Base", "defaultState": "Move",
     "states": [
       {"name": "Idle", "length": 3, "loop": true},
       {"name": "Move", "length": 1.1, "loop": true, "speedParameter": "WalkSpeed"},
       {"name": "Jump", "length": 1.0,
        "transitions": [{"to": "Move", "exitTime": 0.95, "duration": 0.1}]},
       {"name": "Pose", "length": 2.5},
       {"name": "Fall", "length": 1.5}
     ]}
  ]
})";

// In world units along z. The edge lights, backdrop, crowd and walking loop are derived from it,
// but the runway itself is four fixed segments of 10 units, so a new length needs a new segment
// count in BuildWorld.
constexpr float kRunwayLength = 40.0f;
constexpr float kWalkSpeed = 1.8f;  // world units per second

// The position is local to the parent, which lets clothing be given as offsets from a bone;
// without a parent the object stands at the scene's root. The object is returned so that callers
// can tag it or adjust its renderer.
Object& Shape(eng::Scene& s, const std::string& name, eng::PrimitiveShape shape, Vector3 pos, Vector3 size,
              Vector4 color, Object* parent = nullptr) {
    Object& o = s.CreateObject(name, parent);
    o.SetLocalPosition(pos);
    auto* mr = o.AddComponent<eng::MeshRenderer>();
    mr->shape = shape;
    mr->size = size;
    mr->material.color = color;
    return o;
}

// Relies on Shape having just added the MeshRenderer, so the lookup needs no null check.
Object& Named(eng::Scene& s, const std::string& name, const std::string& mesh, Vector3 pos, Vector3 size, Vector4 color) {
    Object& o = Shape(s, name, eng::PrimitiveShape::Mesh, pos, size, color);
    o.GetComponent<eng::MeshRenderer>()->meshName = mesh;
    return o;
}

// Callers that want an edge to stay at a given margin change the pivot afterwards; position and
// size keep the values given here.
Object& Ui(eng::Scene& s, const std::string& name, Object& parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    Object& o = s.CreateObject(name, &parent);
    o.AddComponent<eng::RectTransform>()->Place(anchor, pos, size);
    return o;
}

// The label goes on an object that already has its rectangle from Ui; the returned pointer is for
// extras such as bold.
eng::Label* Text(Object& o, const std::string& text, float size, eng::HorizontalAlignment h,
                 eng::VerticalAlignment v = eng::VerticalAlignment::Middle) {
    auto* l = o.AddComponent<eng::Label>();
    l->text = text;
    l->fontSize = size;
    l->horizontalAlignment = h;
    l->verticalAlignment = v;
    return l;
}

void BuildWorld(DemoScene& d) {
    eng::Scene& s = d.scene;
    // Camera and light.
    Object& cam = s.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    d.camera = cam.AddComponent<eng::Camera>();
    d.camera->backgroundColor = Vector4(0.55f, 0.63f, 0.86f, 1.0f);
    d.camera->fieldOfView = 55.0f;
    d.camera->farClip = 200.0f;
    Object& light = s.CreateObject("Directional Light");
    light.SetRotation(eng::EulerDegrees(50.0f, -30.0f, 0.0f));
    d.sun = light.AddComponent<eng::Light>();
    d.sun->color = Vector4(1.0f, 0.96f, 0.9f, 1.0f);

    // Floor, runway, lights along its edges.
    Shape(s, "Floor", eng::PrimitiveShape::Plane, {0, -0.4f, 20}, {60, 1, 90}, {0.26f, 0.22f, 0.3f, 1});
    // The centres fall at z = 5, 15, 25 and 35, so the 10-unit pieces join without gaps from 0 to
    // 40. Being 0.4 high and centred at y = -0.2, they have their top at y = 0, the height at
    // which Step walks the model.
    for (int i = 0; i < 4; ++i) {
        const float z = float(i) * 10.0f + 5.0f;
        Object& seg = Shape(s, "Runway" + std::to_string(i), eng::PrimitiveShape::Box, {0, -0.2f, z}, {2.4f, 0.4f, 10.0f},
                            {0.96f, 0.86f, 0.92f, 1});
        seg.SetTag("Floor");
    }
    // The runway reaches 1.2 to each side; a strip 0.08 wide centred at 1.25 covers 1.21 to 1.29
    // and so does not overlap it. The strips are unlit, so the flashing sun does not change their
    // colour.
    for (float x : {-1.25f, 1.25f})
        Shape(s, "EdgeLight", eng::PrimitiveShape::Box, {x, 0.02f, kRunwayLength * 0.5f}, {0.08f, 0.06f, kRunwayLength},
              {1.0f, 0.3f, 0.75f, 1})
            .GetComponent<eng::MeshRenderer>()
            ->material.unlit = true;
    Shape(s, "Backdrop", eng::PrimitiveShape::Box, {0, 4, kRunwayLength + 3}, {14, 9, 0.5f}, {0.3f, 0.2f, 0.45f, 1});
    Named(s, "Logo", "Star", {0, 5.5f, kRunwayLength + 2.6f}, {3, 3, 3}, {1, 0.85f, 0.3f, 1});

    // Obstacles, pickups, catchables.
    Named(s, "Hurdle", "Hurdle", {0, 0.35f, 12}, {1.8f, 0.7f, 0.4f}, {0.9f, 0.2f, 0.3f, 1}).SetTag("Obstacle");
    // The z values of the hurdle (12) and the cone (20) are repeated in Step, which times the
    // jumps by them. Moving an obstacle only here would leave the model jumping at the old place.
    Named(s, "Cone", "Cone", {0.6f, 0.3f, 20}, {0.4f, 0.6f, 0.4f}, {1.0f, 0.5f, 0.1f, 1}).SetTag("Obstacle");
    Named(s, "Puddle", "Puddle", {-0.3f, 0.01f, 27}, {1.6f, 1, 1.2f}, {0.25f, 0.5f, 0.95f, 0.8f}).SetTag("Water");
    for (float z : {5.0f, 6.0f, 7.0f, 16.0f, 17.0f, 30.0f, 31.0f}) {
        Object& coin = Named(s, "Coin", "Coin", {0, 0.9f, z}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.78f, 0.2f, 1});
        // Step turns every object with this tag, so the tag is what makes a coin spin.
        coin.SetTag("Pickup");
        coin.GetComponent<eng::MeshRenderer>()->material.shininess = 0.8f;
    }
    Named(s, "Flowers", "Flower", {1.7f, 0.6f, 23}, {0.6f, 1.2f, 0.6f}, {1.0f, 0.45f, 0.7f, 1});
    Named(s, "Cactus", "Cactus", {-1.8f, 0.5f, 33}, {0.8f, 1.4f, 0.8f}, {1, 1, 1, 1});

    // The crowd on both sides.
    const Vector4 palette[] = {{0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.5f, 0.9f, 1}, {0.95f, 0.8f, 0.3f, 1},
                               {0.4f, 0.8f, 0.5f, 1}, {0.7f, 0.4f, 0.85f, 1}, {0.2f, 0.2f, 0.25f, 1}};
    int n = 0;
    // Each row runs from z = 1 to 39.4 in steps of 1.6, which is 25 spectators, so two sides with
    // two rows make 100. The count n runs on through all rows and is used only to pick colours.
    for (int side = -1; side <= 1; side += 2)
        for (int row = 0; row < 2; ++row)
            for (float z = 1.0f; z < kRunwayLength; z += 1.6f, ++n) {
                // The back row stands 1.3 further out and 0.4 higher, so it shows over the front
                // one. As 7n and n leave the same remainder by 6, neighbours take successive
                // palette entries; the row term shifts the pattern. The first in the left front
                // row has n = 0 and entry 0, the first behind has n = 25 and entry (175 + 3) % 6 =
                // 4.
                Object& p = Named(s, "Spectator", "Spectator", {float(side) * (3.2f + 1.3f * float(row)), 0.5f + 0.4f * float(row), z},
                                  {0.9f, 1.8f, 0.9f}, palette[(n * 7 + row * 3) % 6]);
                p.SetRotation(eng::EulerDegrees(0, side < 0 ? 90.0f : -90.0f, 0));
            }

    // The model.
    d.model = &s.CreateObject("Player");
    d.model->SetTag("Player");
    d.animator = d.model->AddComponent<eng::Animator>(eng::AnimatorController::FromJson(kModelAnimator, "DemoModel"));
    // Must come before the lookups below: the dress and shoes are attached to bones found by name.
    // With a null parent, Shape would put the piece at the scene's root, where it would not follow
    // the model.
    eng::BuildHumanoidRig(s, *d.model);
    // A dress and shoes on the bones, so clothing is seen to follow them.
    Object* chest = d.model->FindDescendant("Chest");
    Object* hips = d.model->FindDescendant("Hips");
    Shape(s, "PF_Top", eng::PrimitiveShape::Sphere, {0, 0.12f, 0}, {0.42f, 0.36f, 0.26f}, {0.85f, 0.1f, 0.35f, 1}, chest);
    Shape(s, "PF_Skirt", eng::PrimitiveShape::Cylinder, {0, -0.12f, 0}, {0.46f, 0.3f, 0.36f}, {0.85f, 0.1f, 0.35f, 1}, hips);
    for (const char* foot : {"Foot.L", "Foot.R"})
        Shape(s, "PF_Shoe", eng::PrimitiveShape::Box, {0, -0.03f, 0.06f}, {0.11f, 0.07f, 0.25f}, {0.1f, 0.1f, 0.1f, 1},
              d.model->FindDescendant(foot));
}

// Creation order is drawing order among siblings, so backgrounds come before what lies on them.
// Sizes and positions are in units of the scaler's reference resolution, not in window pixels.
void BuildCanvas(DemoScene& d) {
    eng::Scene& s = d.scene;
    Object& canvas = s.CreateObject("Canvas");
    d.canvas = &canvas;
    canvas.AddComponent<eng::Canvas>();
    auto* scaler = canvas.AddComponent<eng::CanvasScaler>();
    scaler->referenceResolution = Vector2(1080, 1920);
    // Weighs width and height equally. A 540 x 960 window is half the reference both ways, so the
    // scale is 0.5 with this or another weight; the value matters only for windows of another
    // shape.
    scaler->matchWidthOrHeight = 0.5f;

    // Top bar: score and Coinz.
    Object& bar = s.CreateObject("TopBar", &canvas);
    auto* barRt = bar.AddComponent<eng::RectTransform>();
    // The anchors span the parent's top edge, so a sizeDelta of 0 in x means as wide as the
    // canvas, while 150 is the real height. The pivot at the top makes the bar hang down from the
    // edge.
    barRt->anchorMin = Vector2(0, 1);
    barRt->anchorMax = Vector2(1, 1);
    barRt->pivot = Vector2(0.5f, 1);
    barRt->sizeDelta = Vector2(0, 150);
    bar.AddComponent<eng::Image>()->color = Vector4(0, 0, 0, 0.45f);
    Object& score = Ui(s, "Score", bar, {0, 0.5f}, {40, 0}, {520, 120});
    // With the pivot on the left edge, the offset of 40 is the margin itself. With a centred pivot
    // the 520-wide label would begin at 40 - 260 = -220, outside the bar.
    score.GetComponent<eng::RectTransform>()->pivot = Vector2(0, 0.5f);
    Text(score, "SCORE <b>12,340</b>", 56, eng::HorizontalAlignment::Left);
    Object& coins = Ui(s, "Coinz", bar, {1, 0.5f}, {-40, 0}, {460, 120});
    coins.GetComponent<eng::RectTransform>()->pivot = Vector2(1, 0.5f);
    d.coinLabel = Text(coins, "<color=#FFDD7A>1,250</color>  <sprite=0>", 64, eng::HorizontalAlignment::Right);
    d.coinLabel->bold = true;

    // Feedback over the model's head.
    Object& fb = Ui(s, "Feedback", canvas, {0.5f, 0.72f}, {0, 0}, {900, 200});
    d.feedback = Text(fb, "<size=130%><color=#FF6D64FF>PERFECT!</color></size><br><s>200</s> <color=green>FREE</color>",
                      72, eng::HorizontalAlignment::Center);
    d.feedback->bold = true;

    // Progress bar and a radial timer.
    Object& track = Ui(s, "Progress", canvas, {0.5f, 1}, {0, -200}, {800, 36});
    track.AddComponent<eng::Image>()->color = Vector4(0.1f, 0.1f, 0.15f, 0.7f);
    // As large as its track and centred on it; progress is shown through fillAmount, so the
    // rectangle keeps its size.
    Object& fill = Ui(s, "Fill", track, {0.5f, 0.5f}, {0, 0}, {800, 36});
    d.progressFill = fill.AddComponent<eng::Image>();
    d.progressFill->color = Vector4(1.0f, 0.35f, 0.65f, 1.0f);
    d.progressFill->fillAmount = 0.6f;
    Object& timer = Ui(s, "PoseTimer", canvas, {1, 1}, {-110, -300}, {140, 140});
    d.timer = timer.AddComponent<eng::Image>();
    d.timer->sprite = "Circle";
    d.timer->color = Vector4(1.0f, 0.85f, 0.2f, 0.95f);
    d.timer->fillMethod = eng::FillMethod::Radial360;
    d.timer->fillOrigin = 2;
    // Only the starting value: Step overwrites it from the clock.
    d.timer->fillAmount = 0.7f;

    // A pose pattern drawn as a polyline.
    Object& pad = Ui(s, "PosePad", canvas, {0.5f, 0}, {0, 520}, {520, 360});
    pad.AddComponent<eng::Image>()->color = Vector4(1, 1, 1, 0.12f);
    Object& stroke = Ui(s, "Stroke", pad, {0.5f, 0.5f}, {0, 0}, {520, 360});
    d.gesture = stroke.AddComponent<eng::UILineRenderer>();
    // Points are fractions of the rectangle, so x = 0.1 lies 52 units into the 520 width. The
    // shape follows if the pad is resized, but the thickness is set separately.
    d.gesture->relativeSize = true;
    d.gesture->thickness = 14.0f;
    d.gesture->lineJoin = eng::LineJoin::Miter;
    d.gesture->color = Vector4(0.2f, 0.95f, 1.0f, 1.0f);
    d.gesture->SetPoints({{0.1f, 0.2f}, {0.3f, 0.85f}, {0.5f, 0.25f}, {0.7f, 0.85f}, {0.9f, 0.2f}});

    // Buttons: one ready, one locked.
    Object& play = Ui(s, "PlayButton", canvas, {0.5f, 0}, {-210, 200}, {380, 150});
    auto* playImage = play.AddComponent<eng::Image>();
    playImage->sprite = "Button";
    playImage->color = Vector4(1.0f, 0.4f, 0.62f, 1.0f);
    // The button sits on the same object as its image because that is where the renderer looks for
    // the tint.
    d.playButton = play.AddComponent<eng::Button>();
    Object& playText = Ui(s, "Text", play, {0.5f, 0.5f}, {0, 0}, {380, 150});
    Text(playText, "PLAY", 64, eng::HorizontalAlignment::Center)->bold = true;
    Object& locked = Ui(s, "LockedButton", canvas, {0.5f, 0}, {210, 200}, {380, 150});
    auto* lockedImage = locked.AddComponent<eng::Image>();
    lockedImage->sprite = "Button";
    lockedImage->color = Vector4(0.4f, 0.75f, 1.0f, 1.0f);
    d.lockedButton = locked.AddComponent<eng::Button>();
    d.lockedButton->interactable = false;
    Object& lock = Ui(s, "Lock", locked, {0.5f, 0.5f}, {0, 0}, {90, 90});
    lock.AddComponent<eng::Image>()->sprite = "Lock";

    // A clipped list, half faded.
    Object& list = Ui(s, "List", canvas, {0, 0.5f}, {40, 0}, {330, 300});
    list.GetComponent<eng::RectTransform>()->pivot = Vector2(0, 0.5f);
    list.AddComponent<eng::Image>()->color = Vector4(0, 0, 0, 0.35f);
    list.AddComponent<eng::RectMask>();
    list.AddComponent<eng::CanvasGroup>()->alpha = 0.85f;
    // Twice as high as the list and pinned to its top edge, so the lower half lies outside the
    // mask.
    Object& content = Ui(s, "Content", list, {0.5f, 1}, {0, 0}, {330, 600});
    content.GetComponent<eng::RectTransform>()->pivot = Vector2(0.5f, 1);
    for (int i = 0; i < 6; ++i) {
        // Rows are 100 apart and 90 high. Row 2 covers 205 to 295 below the top and still fits
        // into the 300-high list; row 3 begins at 305 and is clipped away completely.
        Object& row = Ui(s, "Row", content, {0.5f, 1}, {0, -50.0f - 100.0f * float(i)}, {310, 90});
        row.AddComponent<eng::Image>()->color = i % 2 ? Vector4(1, 1, 1, 0.15f) : Vector4(1, 1, 1, 0.3f);
        Object& label = Ui(s, "Name", row, {0.5f, 0.5f}, {0, 0}, {290, 90});
        Text(label, std::to_string(i + 1) + ". Rival <color=#FFDD7A>" + std::to_string(9000 - 1234 * i) + "</color>", 36,
             eng::HorizontalAlignment::Left);
    }
}

}  // namespace

// Takes the connections apart while all members still exist. The event system goes first, as it
// was built on both scene and input; then the input lets go of the scene, and the scene gives up
// its pointer to the animation member.
DemoScene::~DemoScene() {
    events.reset();
    input.Detach();
    scene.RemoveSystem(&animation);
}

// Motion is computed from the total clock rather than added up frame by frame, so the same clock
// gives the same positions whatever the frame lengths were.
void DemoScene::Step(float dt) {
    clock += dt;
    // z runs from 1 to 37 and then starts again: 36 units at 1.8 per second make a lap of 20 s.
    if (walk && model) {
        // Walk up the runway and start again; jump over the hurdle and the cone.
        const float z = std::fmod(float(clock) * kWalkSpeed, kRunwayLength - 4.0f) + 1.0f;
        float y = 0.0f;
        const auto info = animator->GetCurrentAnimatorStateInfo(0);
        for (float obstacle : {12.0f, 20.0f}) {
            // The hop begins 0.9 before the obstacle and ends 0.9 behind it: 11.1 to 12.9 for the
            // hurdle. At walking speed these 1.8 units take one second, the length of the Jump
            // state. The two ranges do not overlap, so one frame starts at most one jump.
            const float dz = z - (obstacle - 0.9f);
            if (dz >= 0.0f && dz < 1.8f) {
                const float t = dz / 1.8f;
                // A parabola that is 0 at both ends, so the model leaves and meets the ground
                // without a step. At t = 0.5 it peaks at 0.9 * 4 * 0.25 = 0.9.
                y = 0.9f * 4.0f * t * (1.0f - t);
                // Without the check, Jump would restart from its beginning in each frame of the
                // hop.
                if (!info.IsName("Jump")) animator->Play("Jump", -1, 0.0f);
            }
        }
        model->SetPosition(Vector3(0, y, z));
        if (camera) {
            // Follows z but not y, so the view does not bob with the hops. The position is set
            // before LookAt because the viewing direction depends on it.
            camera->object().SetPosition(Vector3(0.0f, 3.0f, z - 4.2f));
            camera->object().LookAt(Vector3(0.0f, 1.0f, z + 2.5f));
        }
    }
    // The remainder is smaller than dt only in the frame where the clock passes a multiple of 1.3.
    // With steps of 1/60 s, going from 1.290 to 1.307 leaves 0.007, below 0.017, and the light
    // doubles; the next frame leaves 0.023 and it is back to 1.
    if (flashes && sun) {
        // A one-frame flash every 1.3 seconds.
        sun->intensity = std::fmod(clock, 1.3) < dt ? 2.0f : 1.0f;
    }
    for (Object* coin : scene.FindAllWithTag("Pickup")) coin->SetRotation(eng::EulerDegrees(0, float(clock) * 120.0f, 0));
    // Drains from full to empty in 5 s and starts again: at clock 7 the remainder is 2, which
    // gives 0.6.
    if (timer) timer->fillAmount = 1.0f - float(std::fmod(clock, 5.0) / 5.0);
    // Comes last so that the scene's own update already sees this frame's positions and a jump
    // started above.
    scene.Step(dt);
}

std::unique_ptr<DemoScene> BuildDemoScene(int screenWidth, int screenHeight) {
    auto d = std::make_unique<DemoScene>();
    d->scene.time().fixedDeltaTime = 0.0f;
    // The scene receives the address of a member, and the event system refers to two others.
    // DemoScene is therefore created on the heap and cannot be copied: returning the pointer
    // leaves these addresses valid.
    d->scene.AddSystem(&d->animation);
    d->input.Attach(d->scene);
    d->input.SetScreenSize(screenWidth, screenHeight);
    d->events = std::make_unique<eng::EventSystem>(d->scene, d->input);
    // Both builders run before FinishLoading, so the whole object tree, with its components and
    // tags, is in place when loading ends.
    d->scene.BeginLoading();
    BuildWorld(*d);
    BuildCanvas(*d);
    d->scene.FinishLoading();
    return d;
}

}  // namespace render
