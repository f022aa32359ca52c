/*
 * Builds the complete playable scene in one pass: controllers first, then light and cameras, the
 * model, the locations with their levels, and the interface, and last the references that tie them
 * together. The order matters, since later steps use what earlier ones made: effect templates and
 * sounds go into the levels, the camera into the floating texts, the wardrobe's outfits into the
 * character select. The scene owns each object; the returned MainScene and the hub GameController
 * only refer to them. Click handlers hold eng::Ref handles and test them at every click, so a
 * click after its target has gone does nothing. The helpers ahead of the main function each build
 * or connect one part and keep no state between calls.
 */
#include "game/MainScene.h"

#include <algorithm>
#include <cctype>

#include "audio/BoneDebug.h"
#include "audio/FloatingText.h"
#include "audio/SoundBank.h"
#include "audio/SoundController.h"
#include "audio/iOSController.h"
#include "engine/audio/AudioSource.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/InAppPurchases.h"
#include "engine/platform/RewardedVideoAds.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "game/GameController.h"
#include "game/GameRuntime.h"
#include "game/NotificationController.h"
#include "game/SaveGame.h"
#include "game/SignInDialogs.h"
#include "gesture/DrawDetector.h"
#include "gesture/GesturePatternDraw.h"
#include "gesture/Recognizer.h"
#include "online/CurrencyStoreGUI.h"
#include "online/PlayFabWrappers.h"
#include "runway/CatchableController.h"
#include "runway/Layers.h"
#include "runway/LevelLoader.h"
#include "runway/PlayerController.h"
#include "runway/PoseScreen.h"
#include "runway/PoseStyles.h"
#include "runway/RunwayCamera.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "runway/ShowSet.h"
#include "runway/SwipeDetector.h"
#include "runway/TemplateLibrary.h"
#include "runway/TutorialController.h"
#include "scoring/AudienceController.h"
#include "scoring/CameraFlashController.h"
#include "scoring/FashionTrendController.h"
#include "scoring/FeedbackController.h"
#include "scoring/ScoringController.h"
#include "ui/CharacterSelectGUI.h"
#include "ui/DebugMenuGUI.h"
#include "ui/GameGUI.h"
#include "ui/GameOverGUI.h"
#include "ui/LeaderboardGUI.h"
#include "ui/LevelInfoGUI.h"
#include "ui/LevelSelectGUI.h"
#include "ui/LocationCompletedGUI.h"
#include "ui/LoginMenuGUI.h"
#include "ui/MainMenuGUI.h"
#include "ui/MenuWidgets.h"
#include "ui/PauseGUI.h"
#include "ui/PopupWindowGUI.h"
#include "ui/ScreenStyle.h"
#include "ui/SettingsGUI.h"
#include "wardrobe/CharacterBuilder.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

using namespace eng::ui;

// T is deduced from the argument, so the assignments below need not repeat the type. A pointer
// that may be null, such as a template lookup, goes through unchecked, which leaves the test to
// whoever reads the reference.
template <typename T>
eng::Ref<T> RefTo(T* p) {
    return eng::Ref<T>(p);
}

// The handler is moved into the button's event and runs long after the scene has been built, so it
// must capture handles or values, not references to locals of the building function.
template <typename Fn>
void OnClick(eng::Button& button, Fn fn) {
    button.onClick.Subscribe(std::move(fn));
}

// Null has two causes, no descendant of that name or one without a Button, and callers treat both
// the same way. Renaming an object in a screen's layout therefore drops its click without any
// error.
eng::Button* ButtonNamed(eng::Object& root, const char* name) {
    eng::Object* o = root.FindDescendant(name);
    return o ? o->GetComponent<eng::Button>() : nullptr;
}

// A missing file is logged but does not stop the build: the null controller goes on to BuildFigure
// and to the wardrobe, whose figures are still made.
std::shared_ptr<const eng::AnimatorController> LoadAnimator(const char* name) {
    auto text = eng::Resources::LoadText("animators", name);
    if (!text) {
        eng::Log::Error(eng::Cat("MainScene: animator controller animators/", name, " not found"));
        return nullptr;
    }
    // The last argument repeats the path of the text, which lets the parser name its source.
    return eng::AnimatorController::FromJson(*text, eng::Cat("animators/", name, ".json"));
}

// Turns a location's name into the key its levels are loaded by. The lambda takes unsigned char
// because std::tolower is undefined for negative values, which a plain char can hold for bytes
// above 127.
std::string LowerCase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A figure with the model's animator: the runway model and the dressing-room model. The
// dressing hook "Character" carries the CharacterBuilder; its child "Static" (kept by every
// rebuild) holds the jointed body.
struct Figure {
    eng::Object* root = nullptr;
    eng::Animator* animator = nullptr;
    CharacterBuilder* builder = nullptr;
    // Null when the rig has no object with the head bone's name; the feedback set-up then uses the
    // figure's root instead.
    eng::Object* head = nullptr;
};

// Builds the chain root, Character, Static, rig. The animator sits on the root, above the part
// that the builder dresses, and the joints hang below Static, so changing clothes leaves both in
// place. A null parent is passed for the runway model, which belongs to no other object.
Figure BuildFigure(eng::Scene& scene, eng::Object* parent, const std::string& name,
                   const std::shared_ptr<const eng::AnimatorController>& controller) {
    Figure f;
    f.root = &scene.CreateObject(name, parent);
    f.animator = f.root->AddComponent<eng::Animator>(controller);
    eng::Object& character = scene.CreateObject("Character", f.root);
    f.builder = character.AddComponent<CharacterBuilder>();
    eng::Object& body = scene.CreateObject("Static", &character);
    eng::Object& rig = eng::BuildHumanoidRig(scene, body);
    // Searched for by bone name instead of by a fixed path, so the lookup does not depend on how
    // deep the rig nests the head.
    f.head = rig.FindDescendant(eng::BoneName(eng::HumanoidBone::Head));
    return f;
}

// The tutorial's overlays, shown over the runway during a level.
struct TutorialOverlays {
    eng::Object* howToTurn = nullptr;
    eng::Label* howToTurnText = nullptr;
    std::array<eng::Object*, 4> hands{};  // up, down, right, left
    eng::Object* howToJump = nullptr;
    eng::Object* howToCatch = nullptr;
};

// All overlays start inactive, and the returned struct only points at objects owned by the scene.
// They are built early because their place on the canvas decides what covers them, while the
// controller that uses them is made later and gets them from ConnectTutorialOverlays.
TutorialOverlays BuildTutorialOverlays(eng::Scene& scene, eng::Object& parent) {
    TutorialOverlays parts;
    eng::Object& turn = Panel(scene, parent, "HowToTurn");
    turn.SetActive(false);
    parts.howToTurn = &turn;
    parts.howToTurnText = &Text(scene, turn, "HowToTurnText", eng::Vector2(0.5f), eng::Vector2(0.0f, 300.0f),
                                eng::Vector2(900.0f, 100.0f), "", 64.0f);
    // Each name serves both as the object's name and as its sprite's name. The order is the index
    // order of the hands array, so changing it here means changing ConnectTutorialOverlays too.
    const char* hands[4] = {"HandUp", "HandDown", "HandRight", "HandLeft"};
    for (int i = 0; i < 4; ++i) {
        eng::Image& hand = Picture(scene, turn, hands[i], eng::Vector2(0.5f), eng::Vector2(0.0f, 0.0f),
                                   eng::Vector2(200.0f, 200.0f));
        hand.sprite = hands[i];
        // Each hand has its own switch besides the panel's: turning on HowToTurn alone shows the
        // text and no hand, until one of the four is turned on as well.
        hand.object().SetActive(false);
        parts.hands[static_cast<size_t>(i)] = hand.gameObject();
    }
    eng::Object& jump = Panel(scene, parent, "HowToJump");
    jump.SetActive(false);
    Text(scene, jump, "Text", eng::Vector2(0.5f), eng::Vector2(0.0f, 300.0f), eng::Vector2(900.0f, 100.0f),
         "Tap to jump!", 64.0f);
    parts.howToJump = &jump;
    eng::Object& catchOverlay = Panel(scene, parent, "HowToCatch");
    catchOverlay.SetActive(false);
    Text(scene, catchOverlay, "Text", eng::Vector2(0.5f), eng::Vector2(0.0f, 300.0f), eng::Vector2(900.0f, 100.0f),
         "Tap to catch!", 64.0f);
    parts.howToCatch = &catchOverlay;
    return parts;
}

// Must follow the order of BuildTutorialOverlays: index 0 is up, 1 down, 2 right, 3 left. A
// swapped pair would still compile and would show the player the wrong swipe.
void ConnectTutorialOverlays(const TutorialOverlays& parts, TutorialController& tut) {
    tut.howToTurn = RefTo(parts.howToTurn);
    tut.howToTurnText = RefTo(parts.howToTurnText);
    tut.handAnimationUp = RefTo(parts.hands[0]);
    tut.handAnimationDown = RefTo(parts.hands[1]);
    tut.handAnimationRight = RefTo(parts.hands[2]);
    tut.handAnimationLeft = RefTo(parts.hands[3]);
    tut.howToJump = RefTo(parts.howToJump);
    tut.howToCatch = RefTo(parts.howToCatch);
}

// What a level's show set needs from the level's objects: the floor's width and the water.
float FloorWidthOf(const RunwayPath& level) {
    // Only the first leg is measured, and its width stands for the whole runway. A level without
    // that object, or whose leg has no box collider, counts as 1.4 units wide.
    const eng::Object* leg = level.object().FindPath("Floor/Leg 0");
    const auto* box = leg ? leg->GetComponent<eng::BoxCollider>() : nullptr;
    return box ? box->size.x : 1.4f;
}

// Looks at the level's direct children only. A pool needs both the Water tag and a box collider,
// so a tagged object without a box is skipped. An empty result just means a level without water.
std::vector<WaterPool> WaterOf(const RunwayPath& level) {
    std::vector<WaterPool> pools;
    for (const auto& child : level.object().children())
        if (child->CompareTag("Water"))
            if (const auto* box = child->GetComponent<eng::BoxCollider>()) pools.push_back({child->position(), box->size});
    return pools;
}

// Every level's show: its set (catwalk, show floor, press, backdrop, water), its stands in the
// location's colours and its crowd murmur (a level ambient).
void AddShows(eng::Scene& scene, MainScene& ms) {
    // Built once before the loops and handed to the stands of every level, so the crowd's look is
    // not made again for each one.
    const AudienceController::CrowdLook look = AudienceController::BuildCrowdLook(scene);
    // The murmur is taken from the sound controller's own crowd source, so the sound bank has to
    // be loaded before this runs. Without it, the levels get their sets and stands but no crowd
    // sound.
    const eng::AudioSource* murmur = ms.soundCont ? ms.soundCont->crowdAmbient.get() : nullptr;
    for (RunwayLocation* location : ms.locations) {
        if (!location) continue;
        const eng::Object* sceneryObj = location->object().FindDirectChild("Scenery");
        const LocationScenery* scenery = sceneryObj ? sceneryObj->GetComponent<LocationScenery>() : nullptr;
        // A location without scenery still gets a show, with the colours and settings of a default
        // ShowLook.
        const ShowLook showLook = scenery ? scenery->show : ShowLook();
        for (const auto& levelRef : location->Levels) {
            RunwayPath* level = levelRef.get();
            eng::Object* waypointsParent = level ? level->runwayParent.get() : nullptr;
            // The set and the stands are both laid out along the waypoints, so a level without a
            // waypoint parent is left as it is, crowd sound included.
            if (!waypointsParent) continue;
            std::vector<eng::Vector3> waypoints;
            for (const auto& point : waypointsParent->children()) waypoints.push_back(point->position());
            // The runway's top in the location's colour; it takes the model's shadow and casts none.
            if (eng::Object* floor = level->object().FindDirectChild("Floor"))
                for (const auto& leg : floor->children())
                    if (auto* mesh = leg->GetComponent<eng::MeshRenderer>()) {
                        // Only the legs' own mesh renderers are touched, not those of objects
                        // below them.
                        mesh->material.color = showLook.carpet;
                        mesh->castShadows = false;
                    }
            BuildShowSet(scene, level->object(), waypoints, FloorWidthOf(*level), WaterOf(*level), showLook,
                         ms.templates ? ms.templates->Find(TemplateLibrary::kConfettiEffect) : nullptr);
            AudienceController::StandLook stand;
            // Stands start kFloorDrop below the first waypoint: with that waypoint at height 2,
            // the floor is at 2 minus kFloorDrop. The height of the first waypoint is used for the
            // whole level, and an empty list counts as height 0.
            stand.floorY = (waypoints.empty() ? 0.0f : waypoints.front().y) - show_set::kFloorDrop;
            stand.risers = showLook.stands;
            stand.seats = showLook.seats;
            AudienceController::BuildStands(scene, level->object(), waypoints, look, stand);
            if (murmur && murmur->clip()) {
                // A child of the level, so it is switched on and off along with it. Clip and
                // volume are taken over at this moment; a later change to the controller's crowd
                // volume does not reach these sources by itself.
                auto* ambient = scene.CreateObject("CrowdAmbient", &level->object()).AddComponent<eng::AudioSource>();
                ambient->SetClip(murmur->clip());
                ambient->volume = murmur->volume;
                ambient->loop = true;
                // Listing it among the level's ambients puts it under the same handling as the
                // level's other background sounds.
                level->ambients.emplace_back(ambient);
            }
        }
    }
}

// The level select's way back to the main menu (its BACK button, which Escape presses): the
// screen's own "BackButton" when its layout has one, else one at the bottom.
void ConnectLevelSelectBack(eng::Scene& scene, LevelSelectGUI& levelSelect, GameController& gc) {
    eng::Object& root = levelSelect.object();
    eng::Button* back = ButtonNamed(root, "BackButton");
    if (!back) back = &BackButton(scene, root, root, screen_style::Menu(), 110.0f);
    // The modal is optional. When there is one, its cancel button is the same button that is
    // clicked, so both ways back run the one handler below.
    if (auto* modal = root.GetComponent<eng::Modal>()) modal->cancelButton = eng::Ref<eng::Button>(back);
    eng::Ref<GameController> gcRef(&gc);
    eng::Ref<eng::Object> screen(&root);
    OnClick(*back, [gcRef, screen] {
        // The screen goes along as the one being left. If the controller is gone the click does
        // nothing; the screen handle is passed on without a test here.
        if (GameController* g = gcRef.get()) g->BackToMainMenu(screen.get());
    });
}

void SetFeedbackTexts(FeedbackController& fb) {
    fb.missedTurnText = "<color=red>MISSED TURN!";
    fb.wrongTurnText = "<color=red>WRONG WAY!";
    fb.earlyTurnText = "<color=red>TOO EARLY!";
    fb.noJumpText = "<color=red>JUMP!";
    fb.earlyJumpText = "<color=red>TOO EARLY!";
    fb.noCatchText = "<color=red>MISSED IT!";
    fb.lateCatchText = "<color=red>TOO LATE!";
    fb.timeOutText = "<color=red>TIME UP!";
    fb.goodCatchText = "<color=green>NICE CATCH!";
    fb.badCatchText = "<color=red>OUCH!";
    fb.noBadCatchText = "<color=green>GOOD CALL!";
    // Several wordings for a plain failure, unlike the single texts above, which each belong to
    // one particular mistake or catch.
    fb.failText = {"<color=red>OOPS!", "<color=red>CAREFUL!"};
    // Until the title data's list arrives (and when playing offline).
    fb.successText = {"<color=green>FABULOUS!", "<color=#ADFF2FFF>STUNNING!", "<color=#FFFF00FF>WERK IT!",
                      "<color=#00FFFFFF>GORGEOUS!"};
}

// The bonus-ready notifications: titles and one message per location (Locations order).
void SetNotificationTexts(NotificationController& n) {
    n.bonusReadyTitle = "Your bonus level is ready!";
    n.superBonusReadyTitle = "MEGA bonus level ready!";
    // One entry for each location by position, so entry 2 must be New York's. The names for the
    // completed screen and the background names further down keep the same order; adding or moving
    // a location means changing all of them together.
    n.pushTemplates = {"The London runway has a bonus walk waiting for you.",
                       "Los Angeles is calling: your bonus level is open again.",
                       "New York's bonus runway is lit. Come strike a pose!",
                       "Paris saved you a bonus level. Time to walk!"};
}

}  // namespace

// The result is a set of plain pointers into the runtime's scene and is good only while those
// objects live. The runtime must also outlive the components, since they keep a pointer to its
// services.
MainScene BuildMainScene(GameRuntime& rt, const MainSceneConfig& config) {
    eng::Scene& scene = rt.scene();
    // Points at the struct inside the runtime, so it is never null itself, but any member of it
    // may be. Components share this one struct instead of holding copies.
    const GameServices* services = rt.servicesPtr();
    MainScene ms;
    rt.input().SetScreenSize(config.screenWidth, config.screenHeight);

    // Components are created first and get their references afterwards, many of them only near the
    // end of this function. A component's constructor therefore cannot count on gameCont, services
    // or the like being set.
    scene.BeginLoading();

    // --- controllers: the hub first, so its start-up is the first Start of the first frame.
    eng::Object& gcObj = scene.CreateObject("GameController");
    GameController& gc = *gcObj.AddComponent<GameController>();
    gcObj.AddComponent<iOSController>();  // finds the controller; nothing else in this build
    gc.services = services;
    ms.gameCont = &gc;
    eng::Ref<GameController> gcRef(&gc);

    eng::Object& templatesObj = scene.CreateObject("Templates");
    TemplateLibrary& lib = *templatesObj.AddComponent<TemplateLibrary>();
    // The built-in templates have to be in the library before anything looks one up: the feedback,
    // the catchables, the level loading and the confetti all do so below.
    TemplateLibrary::AddBuiltIns(scene, lib);
    ms.templates = &lib;

    ms.soundCont = scene.CreateObject("SoundController").AddComponent<SoundController>();
    LoadSoundBank(*ms.soundCont);  // its audio sources, synthesised from content/audio
    ms.saveGame = scene.CreateObject("SaveGame").AddComponent<SaveGame>();
    ms.saveGame->gameCont = gcRef;
    ms.saveGame->services = services;
    ms.playfab = scene.CreateObject("PlayFabWrappers").AddComponent<PlayFabWrappers>();
    ms.playfab->services = services;
    ms.pushCont = scene.CreateObject("NotificationController").AddComponent<NotificationController>();
    ms.pushCont->gameCont = gcRef;
    ms.pushCont->services = services;
    SetNotificationTexts(*ms.pushCont);
    // The ad network's application keys are configuration, not code.
    if (auto adSettings = eng::Resources::LoadText("services", "AdNetwork"))
        ms.playfab->ReadAdNetworkKeys(*adSettings);
    else
        eng::Log::Error("MainScene: services/AdNetwork.json not found; rewarded videos are off");
    ms.scoreCont = scene.CreateObject("ScoringController").AddComponent<ScoringController>();
    ms.scoreCont->gameCont = gcRef;
    ms.ftCont = scene.CreateObject("FashionTrendController").AddComponent<FashionTrendController>();
    ms.ftCont->LoadTrendContent("FashionTrends");
    ms.swipeDetector = scene.CreateObject("SwipeDetector").AddComponent<SwipeDetector>();
    // A single recognizer is shared by the pose screen and the runner, which both receive this
    // same pointer. Giving either its own would split any state it holds.
    ms.recognizer = std::make_shared<Recognizer>();

    // --- light and cameras
    eng::Object& lightObj = scene.CreateObject("Directional Light");
    lightObj.SetRotation(eng::EulerDegrees(50.0f, -30.0f, 0.0f));
    auto* light = lightObj.AddComponent<eng::Light>();
    ms.flashCont = scene.CreateObject("CameraFlashController").AddComponent<CameraFlashController>();
    // The flash controller works on the scene's one directional light, which is why it is made
    // after the light and not with the other controllers.
    ms.flashCont->directionalLight = RefTo(light);
    ms.flashCont->soundCont = RefTo(ms.soundCont);

    eng::Object& camObj = scene.CreateObject("Main Camera");
    camObj.SetPosition(eng::Vector3(0.0f, 2.7f, -3.0f));
    camObj.SetRotation(eng::EulerDegrees(20.0f, 0.0f, 0.0f));
    auto* mainCam = camObj.AddComponent<eng::Camera>();
    ms.mainCamera = camObj.AddComponent<RunwayCamera>();
    ms.mainCamera->gameCont = gcRef;
    // Far and high enough that the runway ahead stays in view and the model (1.8 units tall) fills
    // about a fifth of the picture; easing at about twice her walking speed, so turns and the
    // move into the close-up glide. The close-up keeps all of her in the lower half of the picture,
    // under the pose pattern, and her upper body in view when she falls onto the show floor.
    ms.mainCamera->followDistance = 5.5f;
    ms.mainCamera->zoomSpeed = 0.08f;
    // For a pose the camera comes in from 5.5 units to 4.
    ms.mainCamera->followDistancePose = 4.0f;
    ms.mainCamera->cameraHeightPose = 3.5f;

    // --- the model
    auto modelController = LoadAnimator("Model");
    // The wardrobe later gets the same controller object for the dressing-room model, so both
    // figures follow one set of animation rules, loaded once.
    Figure model = BuildFigure(scene, nullptr, "Player", modelController);
    eng::Object& player = *model.root;
    ms.player = &player;
    player.SetLayer(layers::kPlayer);
    auto* body = player.AddComponent<eng::Rigidbody>();
    // Keeps physics contacts from tipping her over; turning is left to the code that steers her.
    body->freezeRotation = true;
    body->isKinematic = true;  // stands still until a run starts
    auto* capsule = player.AddComponent<eng::CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    // Half of the height, so the capsule reaches from 0 at her feet to 1.8 at the top of her head,
    // with the object's origin on the ground. A change of height needs a matching change here.
    capsule->center = eng::Vector3(0.0f, 0.9f, 0.0f);
    PlayerController& pc = *player.AddComponent<PlayerController>();
    ms.playerCont = &pc;
    ms.mainCamera->player = RefTo(&player);
    // The skeleton over the picture, when the desktop's debug overlay is on (F3).
    if (eng::Object* rig = player.FindDescendant(eng::kRigRootName)) {
        auto* bones = rig->AddComponent<BoneDebug>();
        bones->color = eng::Vector4(0.3f, 1.0f, 0.9f, 1.0f);
        bones->length = 0.08f;
    }
    // Confetti from the pose spot's cannons as she strikes her pose.
    pc.onPoseGraded.Subscribe([&scene](const PlayerController::PoseGrade&) {
        // The cannons are looked up at each graded pose because the levels' sets do not exist yet
        // when this handler is added. The grade itself is not looked at, so a poor pose fires them
        // too, and a scene without cannons just skips it. Holding the scene by reference is fine
        // as it owns the player whose event this is.
        if (ShowCannons* cannons = scene.FindFirstOfType<ShowCannons>()) cannons->Fire(1.5f);
    });

    // The success and fail objects hang from the player, so whatever is shown on them travels with
    // her.
    eng::Object& successFx = scene.CreateObject("SuccessFX", &player);
    successFx.SetActive(false);
    eng::Object& failFx = scene.CreateObject("FailFX", &player);
    failFx.SetActive(false);
    ms.fbCont = scene.CreateObject("FeedbackController").AddComponent<FeedbackController>();
    FeedbackController& fb = *ms.fbCont;
    fb.scoreCont = RefTo(ms.scoreCont);
    // The template is given the main camera, so the camera has to exist by now.
    fb.textFX = RefTo(&FloatingText::BuildTemplate(scene, mainCam));
    fb.fbSuccessFX = {RefTo(lib.Find(TemplateLibrary::kSuccessEffect))};
    fb.fbFailFX = {RefTo(lib.Find(TemplateLibrary::kFailEffect))};
    fb.fbSuccessPoseFX = RefTo(lib.Find(TemplateLibrary::kPoseEffect));
    // Falls back to the player's root when the rig has no head bone, so the reference is set
    // either way; the feedback then refers to the ground under her instead of her head.
    fb.head = RefTo(model.head ? model.head : &player);
    fb.successFX = RefTo(&successFx);
    fb.failFX = RefTo(&failFx);
    SetFeedbackTexts(fb);
    // The floating texts' own canvas, under every screen.
    eng::Object& feedbackCanvas = scene.CreateObject("FeedbackCanvas");
    feedbackCanvas.AddComponent<eng::RectTransform>();
    feedbackCanvas.AddComponent<eng::Canvas>()->sortingOrder = -1;
    screen_style::SetUpScaler(*feedbackCanvas.AddComponent<eng::CanvasScaler>());
    fb.textParent = RefTo(&feedbackCanvas);

    ms.catchCont = scene.CreateObject("CatchableController").AddComponent<CatchableController>();
    ms.catchCont->gameCont = gcRef;
    // Flowers and cactus are the things to catch or to leave alone, and the two effects below go
    // with a good and a bad catch. All four are templates of the shared library.
    ms.catchCont->flowersTemplate = RefTo(lib.Find(TemplateLibrary::kFlowers));
    ms.catchCont->cactusTemplate = RefTo(lib.Find(TemplateLibrary::kCactus));
    ms.catchCont->ps_Catch = RefTo(lib.Find(TemplateLibrary::kCatchEffect));
    ms.catchCont->ps_BadCatch = RefTo(lib.Find(TemplateLibrary::kBadCatchEffect));

    // --- locations and their levels
    eng::Object& locationsRoot = scene.CreateObject("Locations");
    for (size_t i = 0; i < GameController::kLocationCount; ++i) {
        const auto loc = static_cast<GameController::Locations>(i);
        eng::Object& locObj = scene.CreateObject(ToString(loc), &locationsRoot);
        // Switched off before its levels are loaded into it, so nothing in a location shows until
        // the hub turns that location on.
        locObj.SetActive(false);
        auto* location = locObj.AddComponent<RunwayLocation>();
        // A location left out by the configuration still gets its object and component, only with
        // no levels. That keeps every index into the locations valid, which matters to tests that
        // load just one.
        if (config.loadLevels[i]) location->Levels = LoadLocationLevels(scene, locObj, LowerCase(ToString(loc)), &lib);
        ms.locations[i] = location;
        gc.locations[i] = RefTo(location);
        // The world tour runs through the levels in location order with the bonus ones left out:
        // if the first location has A, a bonus B and C, and the second has D, the list is A, C, D.
        for (const auto& level : location->Levels)
            if (level && !level->bonusLevel) gc.worldTourLevelList.push_back(level);
    }
    // Has to wait until all levels are loaded, since it walks their lists, and until the sound
    // bank has filled the crowd source.
    AddShows(scene, ms);

    // --- the interface
    eng::Object& canvasObj = scene.CreateObject("Canvas");
    canvasObj.AddComponent<eng::RectTransform>();
    canvasObj.AddComponent<eng::Canvas>();
    // The match factor is the resolution check's (GameController.ResCheck).
    screen_style::SetUpScaler(*canvasObj.AddComponent<eng::CanvasScaler>());
    ms.canvas = &canvasObj;

    // What shows over the runway during a level comes first, so every screen (all modal) is drawn
    // over it and hides it: the HUD, the pose screen and the tutorial's overlays.
    ms.hud = &GameGUI::Build(scene, canvasObj);
    // The pieces of the pose screen are kept in a local struct because the runner, which they
    // report to, is connected to them only near the end.
    const PoseScreenParts pose = BuildPoseScreen(scene, canvasObj, ms.recognizer);
    ms.poseScreen = pose.screen;
    ms.poseTimer = pose.timer;
    ms.drawDetector = pose.drawDetector;
    const TutorialOverlays tutorialOverlays = BuildTutorialOverlays(scene, canvasObj);
    // The pause screen is handed the HUD's object and the sound controller, so both must be made
    // first.
    ms.pause = &PauseGUI::Build(scene, canvasObj, *ms.hud->gameObject(), *ms.soundCont);
    LoginMenuGUI& login = LoginMenuGUI::Build(scene, canvasObj);
    login.gameCont = gcRef;
    ms.loginMenu = login.gameObject();
    ms.characterSelect = &CharacterSelectGUI::Build(scene, canvasObj);
    ms.characterSelect->gameCont = gcRef;
    ms.charSelectMenu = ms.characterSelect->gameObject();
    // Objects on the canvas are drawn in the order they are made, so moving one of these calls
    // changes which screen covers which.
    ms.mainMenu = &MainMenuGUI::Build(scene, canvasObj);
    ms.levelSelect = &LevelSelectGUI::Build(scene, canvasObj);
    ms.settings = &SettingsGUI::Build(scene, canvasObj);
    ms.debugMenu = &DebugMenuGUI::Build(scene, canvasObj);
    ms.leaderboard = &LeaderboardGUI::Build(scene, canvasObj);
    ms.levelInfo = &LevelInfoGUI::Build(scene, canvasObj);
    ms.gameOver = &GameOverGUI::Build(scene, canvasObj);
    ms.locationCompleted = &LocationCompletedGUI::Build(scene, canvasObj);

    // The controller sits on an object of its own outside the canvas, so it keeps running while
    // its overlays are switched on and off.
    ms.tutCont = scene.CreateObject("TutorialController").AddComponent<TutorialController>();
    ms.tutCont->gameController = gcRef;
    ConnectTutorialOverlays(tutorialOverlays, *ms.tutCont);

    // --- the wardrobe and its dressing room (own model, camera and scenery), hidden until opened
    const WardrobeGUI::SceneParts wardrobe = WardrobeGUI::Build(scene, canvasObj, modelController);
    ms.wardrobe = wardrobe.screen;
    ms.wardrobe->gameCont = gcRef;
    ms.wardrobe->services = services;
    // The character select was built before the wardrobe to get its place in the drawing order, so
    // its three looks can only be filled in now that the preset outfits exist.
    ms.characterSelect->looks = {ms.wardrobe->presetOutfit1, ms.wardrobe->presetOutfit2, ms.wardrobe->presetOutfit3};
    eng::Object& dressingRoom = *wardrobe.dressingRoom;
    eng::Camera* dressingCam = wardrobe.camera;
    // The coin store opens over the wardrobe, so it comes after it.
    ms.store = &CurrencyStoreGUI::Build(scene, canvasObj);
    ms.store->gameCont = gcRef;
    ms.store->services = services;
    // The desktop's test store and video network draw their dialogs over everything on the canvas.
    if (services && services->purchases) services->purchases->AttachUi(scene, canvasObj);
    if (services && services->ads) services->ads->AttachUi(scene, canvasObj);
    eng::Object& promo = scene.CreateObject("PromoENV");
    promo.SetActive(false);

    // --- the screens' references and the buttons the navigation uses
    ms.hud->gameCont = gcRef;
    ms.hud->soundCont = RefTo(ms.soundCont);
    ms.mainMenu->gameCont = gcRef;
    ms.levelSelect->gameCont = gcRef;
    ms.settings->gameCont = gcRef;
    ms.debugMenu->gameCont = gcRef;
    // The mainPnl reference is a different screen for each owner: the settings here, the main menu
    // for the game over screen below.
    ms.debugMenu->mainPnl = RefTo(ms.settings->gameObject());
    ms.leaderboard->gameCont = gcRef;
    ms.gameOver->gameCont = gcRef;
    ms.gameOver->mainPnl = RefTo(ms.mainMenu->gameObject());
    // Indexed by location, in the same order as the other per-location lists.
    ms.locationCompleted->locNames = {"London", "Los Angeles", "New York", "Paris"};
    ms.locationCompleted->gameCont = gcRef;

    ms.pause->Connect(gc);
    ConnectLevelSelectBack(scene, *ms.levelSelect, gc);
    // The pointer is always set, so it is passed on without a test; the single services behind it
    // may still be null.
    ConnectDesktopSignIns(*services, canvasObj, *ms.playfab);
    eng::Ref<LevelSelectGUI> levelSelectRef(ms.levelSelect);
    // A button's position in locButtons is cast straight to a location, so button 2 starts
    // location 2, and the layout must keep the order of the enum. The index is captured by value,
    // which gives each handler its own. Empty slots are skipped, so a layout may have fewer
    // buttons.
    for (size_t i = 0; i < ms.levelSelect->locButtons.size(); ++i)
        if (eng::Button* b = ms.levelSelect->locButtons[i].get())
            OnClick(*b, [gcRef, i] {
                if (GameController* g = gcRef.get())
                    g->LevelSelectPlayOneCityMode(static_cast<GameController::Locations>(i));
            });
    eng::Ref<WardrobeGUI> wardrobeRef(ms.wardrobe);
    if (eng::Button* b = ms.levelSelect->wardrobeButton.get())
        OnClick(*b, [wardrobeRef, levelSelectRef] {
            // Both screens must still exist: the wardrobe is told which screen it was opened from,
            // so opening it without the level select would leave it no screen to refer to.
            WardrobeGUI* w = wardrobeRef.get();
            LevelSelectGUI* l = levelSelectRef.get();
            if (w && l) w->Open(eng::Ref<eng::Object>(l->gameObject()));
        });
    if (eng::Button* b = ms.levelSelect->wtButton.get())
        OnClick(*b, [gcRef] {
            if (GameController* g = gcRef.get()) g->LevelSelectPlayWorldTourMode();
        });
    // Found by its object name, since this screen's button is not offered as a member the way
    // those of the level select are.
    if (eng::Button* b = ButtonNamed(*ms.locationCompleted->gameObject(), "ContinueButton"))
        OnClick(*b, [gcRef] {
            if (GameController* g = gcRef.get()) g->LocationCompletedContinue();
        });
    // The curtain's start button lifts the curtain off the screen it was drawn over, then starts.
    eng::Ref<eng::Object> levelInfoRef(ms.levelInfo->gameObject());
    if (eng::Button* b = ms.levelInfo->levelInfoButton.get())
        OnClick(*b, [gcRef, levelSelectRef, levelInfoRef] {
            // Each step has its own test, so a missing screen does not stop the game from
            // starting. StartGame comes last and finds both screens already hidden.
            if (LevelSelectGUI* l = levelSelectRef.get()) l->object().SetActive(false);
            if (eng::Object* info = levelInfoRef.get()) info->SetActive(false);
            if (GameController* g = gcRef.get()) g->StartGame();
        });

    // --- the runner
    pc.gameCont = gcRef;
    // The runner is connected this late because it needs parts from all over the build: the
    // tutorial, the feedback, the pose screen and the shared recognizer.
    pc.soundCont = RefTo(ms.soundCont);
    pc.playerRB = RefTo(body);
    pc.playerColl = RefTo(capsule);
    pc.tutCont = RefTo(ms.tutCont);
    pc.fbCont = RefTo(ms.fbCont);
    pc.charBuilder = RefTo(model.builder);
    pc.playerAnimCtrl = RefTo(model.animator);
    // Walking speed and jump strength come from the caller's configuration, so a test or another
    // set-up can change them without touching this function.
    pc.speed = config.modelSpeed;
    pc.jumpVert = config.jumpVert;
    pc.jumpHoriz = config.jumpHoriz;
    ConnectPoseScreen(pose, pc);  // gestureTextResult, drawDetector, results and the countdown's end
    // The runner's own patterns until the level data names the location's.
    pc.gesturePatterns = LoadGesturePatterns({"london_0", "london_1", "london_2"});
    pc.poseStyles = LoadPoseStyles("ModelPoses");  // each pattern's own pose
    pc.recognizer = ms.recognizer;
    pc.ps_Explosion2 = RefTo(lib.Find(TemplateLibrary::kExplosionEffect));
    pc.ps_waterSplash = RefTo(lib.Find(TemplateLibrary::kWaterSplashEffect));
    pc.services = services;

    // --- the hub's references
    gc.mainCanvas = RefTo(&canvasObj);
    gc.mainCamera = RefTo(ms.mainCamera);
    // The hub holds both cameras, the runway's and the dressing room's; the second one came with
    // the wardrobe's parts.
    gc.dressingRoomCamera = RefTo(dressingCam);
    gc.playerCont = RefTo(&pc);
    gc.player = RefTo(&player);
    gc.locationsParents = RefTo(&locationsRoot);
    // Background names by location index, in the order of the enum.
    gc.locationBackgrounds = {"BG_Location_London", "BG_Location_LosAngeles", "BG_Location_NewYork",
                              "BG_Location_Paris"};
    gc.promoENV = RefTo(&promo);
    // Held as a plain object, unlike most screens here, which are held by their component. The
    // login and character select screens are handled the same way.
    gc.levelInfo = RefTo(ms.levelInfo->gameObject());
    gc.mainMenu = RefTo(ms.mainMenu);
    gc.levelSelectMenu = RefTo(ms.levelSelect);
    gc.gameGUI = RefTo(ms.hud);
    gc.gameOverGUI = RefTo(ms.gameOver);
    gc.settingsMenu = RefTo(ms.settings);
    gc.leaderboardMenu = RefTo(ms.leaderboard);
    gc.debugMenu = RefTo(ms.debugMenu);
    gc.pauseMenu = RefTo(ms.pause);
    gc.loginMenu = RefTo(ms.loginMenu);
    gc.charSelectMenu = RefTo(ms.charSelectMenu);
    gc.wardrobeGUI = RefTo(ms.wardrobe);
    gc.locCompletedGUI = RefTo(ms.locationCompleted);
    gc.storeGUI = RefTo(ms.store);
    gc.dressingRoomScene = RefTo(&dressingRoom);
    gc.poseScreen = RefTo(ms.poseScreen);
    gc.poseTimer = RefTo(ms.poseTimer);
    gc.popupTemplate = RefTo(&PopupWindowGUI::CreateTemplate(scene));
    gc.soundCont = RefTo(ms.soundCont);
    gc.flashCont = RefTo(ms.flashCont);
    gc.scoreCont = RefTo(ms.scoreCont);
    gc.catchCont = RefTo(ms.catchCont);
    gc.pushCont = RefTo(ms.pushCont);
    gc.playfab = RefTo(ms.playfab);
    gc.ftCont = RefTo(ms.ftCont);
    gc.saveGame = RefTo(ms.saveGame);

    // Stays after the last assignment: whatever start-up code runs from here on finds every
    // reference in place. A new component or reference belongs above this line.
    scene.FinishLoading();
    return ms;
}
