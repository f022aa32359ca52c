#pragma once
// The game's one scene, built in code: every controller and screen once, the references
// between them, the model, the four locations with their levels from content, and the
// interface. The program, the headless runner and every test fixture build it the same way.
//
// Build order: the whole scene is made between Scene::BeginLoading and FinishLoading, so no
// component runs while references are still being wired; FinishLoading then wakes every active
// component (Awake, OnEnable) in creation order, and the first frame starts them (Start). The
// game controller's start-up is its Start, so it sees every Awake done.

#include <array>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace eng {
class Button;
class Image;
class Label;
class Object;
class RectTransform;
class Scene;
}  // namespace eng

class CameraFlashController;
class CatchableController;
class CharacterSelectGUI;
class CharacterBuilder;
class CurrencyStoreGUI;
class DebugMenuGUI;
class DrawDetector;
class FashionTrendController;
class FeedbackController;
class GameController;
class GameGUI;
class GameOverGUI;
class GameRuntime;
class LeaderboardGUI;
class LevelInfoGUI;
class LevelSelectGUI;
class LocationCompletedGUI;
class MainMenuGUI;
class NotificationController;
class PauseGUI;
class PlayFabWrappers;
class PlayerController;
class Recognizer;
class RunwayCamera;
class RunwayLocation;
class SaveGame;
class ScoringController;
class SettingsGUI;
class SoundController;
class SwipeDetector;
class TemplateLibrary;
class TutorialController;
class WardrobeGUI;

struct MainSceneConfig {
    int screenWidth = 540;  // portrait
    int screenHeight = 960;
    float modelSpeed = 2.5f;  // world units per second at game speed 1
    float jumpVert = 3.4f;
    float jumpHoriz = 0.5f;
    // Which locations get their content levels, by Locations index; a test scene leaves some
    // empty to lay its own runways there.
    std::array<bool, 4> loadLevels{true, true, true, true};
};

// Pointers into the built scene (the scene owns everything).
struct MainScene {
    GameController* gameCont = nullptr;
    PlayerController* playerCont = nullptr;
    eng::Object* player = nullptr;  // the model
    RunwayCamera* mainCamera = nullptr;
    SoundController* soundCont = nullptr;
    ScoringController* scoreCont = nullptr;
    FashionTrendController* ftCont = nullptr;
    FeedbackController* fbCont = nullptr;
    CameraFlashController* flashCont = nullptr;
    CatchableController* catchCont = nullptr;
    NotificationController* pushCont = nullptr;
    PlayFabWrappers* playfab = nullptr;
    SaveGame* saveGame = nullptr;
    TutorialController* tutCont = nullptr;
    SwipeDetector* swipeDetector = nullptr;
    TemplateLibrary* templates = nullptr;
    std::shared_ptr<Recognizer> recognizer;
    std::array<RunwayLocation*, 4> locations{};  // GameController::Locations order

    eng::Object* canvas = nullptr;  // "Canvas"
    eng::Object* loginMenu = nullptr;
    eng::Object* charSelectMenu = nullptr;
    CharacterSelectGUI* characterSelect = nullptr;  // on charSelectMenu
    MainMenuGUI* mainMenu = nullptr;
    LevelSelectGUI* levelSelect = nullptr;
    SettingsGUI* settings = nullptr;
    GameGUI* hud = nullptr;
    GameOverGUI* gameOver = nullptr;
    LevelInfoGUI* levelInfo = nullptr;
    LocationCompletedGUI* locationCompleted = nullptr;
    DebugMenuGUI* debugMenu = nullptr;
    LeaderboardGUI* leaderboard = nullptr;
    PauseGUI* pause = nullptr;
    WardrobeGUI* wardrobe = nullptr;
    CurrencyStoreGUI* store = nullptr;
    eng::Object* poseScreen = nullptr;
    eng::Object* poseTimer = nullptr;
    DrawDetector* drawDetector = nullptr;
};

// Builds the scene of rt (which must be empty) and returns the pointers. Levels, the model's
// animator and trends come from the content folder (eng::Resources::Root()).
MainScene BuildMainScene(GameRuntime& rt, const MainSceneConfig& config = MainSceneConfig());
