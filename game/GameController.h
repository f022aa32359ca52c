#pragma once
// The hub of the game: owns the player's record, the mode, location and level of the run, the
// coin multipliers, the tuning values, the catalog and store maps, and a reference to every
// other controller and screen. Screens and gameplay call it; the back-end wrapper's events
// reach it through the handlers it subscribes at start-up.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/AllLevelData.h"
#include "game/GameServices.h"
#include "game/GameState.h"
#include "game/PlayerData.h"
#include "game/ZVTitleData.h"
#include "online/PlayFabRecords.h"
#include "ui/PopupWindowGUI.h"
#include "wardrobe/ClothingCatalog.h"

namespace eng {
class Camera;
class Object;
struct PushMessage;
}  // namespace eng

class CameraFlashController;
class CatchableController;
class CurrencyStoreGUI;
class DebugMenuGUI;
class FashionTrendController;
class GameGUI;
class GameOverGUI;
class LeaderboardGUI;
class LevelSelectGUI;
class LocationCompletedGUI;
class MainMenuGUI;
class NotificationController;
class PauseGUI;
class PlayFabWrappers;
class PlayerController;
class RunwayCamera;
class RunwayLocation;
class RunwayPath;
class SaveGame;
class ScoringController;
class SettingsGUI;
class SoundController;
class WardrobeGUI;

class GameController : public eng::Component {
public:
    enum class GameMode : int32_t {
        TRAINING = 0,
        ONECITY = 1,
        WORLDTOUR = 2,
    };
    // Indexes every per-location array of the game.
    enum class Locations : int32_t {
        LONDON = 0,
        LOSANGELES = 1,
        NEWYORK = 2,
        PARIS = 3,
        LOCATIONS_COUNT = 4,
    };
    static constexpr size_t kLocationCount = static_cast<size_t>(Locations::LOCATIONS_COUNT);

    // Statistic names, ad placements and user-data keys.
    static constexpr const char* FOLLOWERS_SCORE_NAME = "Followers";
    static constexpr const char* WORLDTOUR_SCORE_NAME = "WorldTourHighScore";
    static constexpr const char* LAPSED_NOTIFICATIONS_NAME = "LapsedNotifications";
    static constexpr const char* LAST_LOCATION_COMPLETED = "LastLocationCompleted";
    static constexpr const char* AD_PLACEMENT_CONTINUEWITHAD = "ContinueWithAd";
    static constexpr const char* AD_PLACEMENT_BONUSLEVEL = "BonusLevel";
    static constexpr const char* AD_PLACEMENT_WORLDTOURBONUSLEVEL = "WorldTourBonusLevel";

    // Splits the clothing trend keywords: comma, then space.
    static constexpr std::array<char, 2> delimiters{',', ' '};

    using PopupCallback = std::function<void(bool)>;

    // ---------------------------------------------------------------- player record
    PlayerData playerData;

    // ---------------------------------------------------------------- tuning values
    // Construction defaults; the scene or the title data replaces them.
    float worldTourStartingGameSpeed = 1.5f;
    float worldTourGameSpeedIncrease = 0.1f;
    float worldTourGameSpeedMax = 2.5f;
    int32_t worldTourWinsForBonus = 2;
    int32_t hoursBetweenBonusRewards = 24;
    int32_t linearBonusMultiplier = 4;
    int32_t linearSuperBonusMultiplier = 12;
    int32_t linearFirstTimeBonusMultiplier = 12;
    int32_t worldTourBonusMultiplier = 4;
    int32_t maxRetries = 4;
    int32_t startingCostToContinue = 4;
    bool showAds = true;
    int32_t linkGoogleCoinsReward = 10;
    int32_t linkFacebookCoinsReward = 10;
    float tallResMaxAspectRatio = 0.5f;
    float scalerMatchTall = 0.5f;
    float scalerMatchShort = 0.5f;

    // ---------------------------------------------------------------- run state
    GameState gameState = GameState::Menu;
    GameMode gameMode = GameMode::ONECITY;
    Locations curLocation = Locations::LONDON;
    int32_t curLevel = 0;
    int32_t curRetries = 0;
    float gameSpeed = 1.0f;

private:
    float gameSpeedOverride = 0.0f;  // non-zero replaces gameSpeed at every level start

public:
    int32_t worldTourGameCount = 1;
    int32_t worldTourWinsInARow = 0;
    int32_t curWorldTourLevel = 0;
    std::vector<eng::Ref<RunwayPath>> worldTourLevelListRandomized;
    int32_t costToContinue = 1;
    int32_t coinzEarned = 0;
    int32_t curCoinMultiplier = 1;
    int32_t bonusCoinMultiplier = 0;
    int32_t curSuperBonusLocation = 0;  // today's "MEGA" location
    bool dailiesEnabled = false;        // never saved
    bool doingCompletedBonusLevel = false;
    bool didCharSelect = false;
    bool tallRes = false;
    bool bigHeadMode = false;

    // ---------------------------------------------------------------- data held for others
    std::optional<CatalogContents> catalogContents;  // absent until the catalog arrives
    StoreContents storeContents;
    std::optional<AllLevelData> levelData;  // absent until title data arrives
    std::optional<ZVTitleData> titleData;   // absent until title data arrives
    std::string pushToken;
    std::string lastPushMessage;
    // Push popups (title, body) waiting for the running level to end.
    std::vector<std::pair<std::string, std::string>> heldPushPopups;

private:
    bool hadGoogleName = false;
    bool hadGoogleEmail = false;

public:
    // ---------------------------------------------------------------- scene references
    eng::Ref<eng::Object> mainCanvas;
    eng::Ref<RunwayCamera> mainCamera;
    eng::Ref<eng::Camera> dressingRoomCamera;
    eng::Ref<PlayerController> playerCont;
    eng::Ref<eng::Object> player;  // the model the camera follows
    eng::Ref<eng::Object> locationsParents;
    std::array<eng::Ref<RunwayLocation>, kLocationCount> locations;
    std::vector<eng::Ref<RunwayPath>> worldTourLevelList;
    std::array<std::string, kLocationCount> locationBackgrounds;  // sprite resource names
    eng::Ref<eng::Object> promoENV;
    eng::Ref<eng::Object> levelInfo;  // the level-info curtain
    eng::Ref<MainMenuGUI> mainMenu;
    eng::Ref<LevelSelectGUI> levelSelectMenu;
    eng::Ref<GameGUI> gameGUI;
    eng::Ref<GameOverGUI> gameOverGUI;
    eng::Ref<SettingsGUI> settingsMenu;
    eng::Ref<LeaderboardGUI> leaderboardMenu;  // optional: the main menu's leaderboard button does nothing without it
    eng::Ref<DebugMenuGUI> debugMenu;          // optional: the settings' developer button does nothing without it
    eng::Ref<PauseGUI> pauseMenu;              // optional: a level cannot be paused without it
    eng::Ref<eng::Object> loginMenu;
    eng::Ref<eng::Object> charSelectMenu;
    eng::Ref<WardrobeGUI> wardrobeGUI;
    eng::Ref<LocationCompletedGUI> locCompletedGUI;
    eng::Ref<CurrencyStoreGUI> storeGUI;
    eng::Ref<eng::Object> dressingRoomScene;
    eng::Ref<eng::Object> poseScreen;
    eng::Ref<eng::Object> poseTimer;
    eng::Ref<eng::Object> popupTemplate;  // a template carrying a PopupWindowGUI
    eng::Ref<SoundController> soundCont;
    eng::Ref<CameraFlashController> flashCont;
    eng::Ref<ScoringController> scoreCont;
    eng::Ref<CatchableController> catchCont;
    eng::Ref<NotificationController> pushCont;
    eng::Ref<PlayFabWrappers> playfab;
    eng::Ref<FashionTrendController> ftCont;
    eng::Ref<SaveGame> saveGame;

    // Platform services (set by the scene builder; not owned).
    const GameServices* services = nullptr;

    // --- Core: start-up, states, navigation (GameController.cpp) ---
    void Start() override;   // the start-up sequence
    void Update() override;  // CheckForGooglePlayNameAndEmail once per frame
    void OnApplicationFocus(bool focus);
    void OnApplicationPause(bool isPaused);
    std::pair<float, float> GetGameResolution() const;  // screen width, height
    void ResCheck();
    void SetPlatformController();
    void MainMenuGoToSettings();
    void LoginMenuButtonPressed(int32_t buttonNum);
    void CharacterSelectButtonPressed(int32_t buttonNum);
    void OpenCurrencyStore(eng::Ref<eng::Object> prevMenu);
    void Deactivate();
    bool IsLondon0() const;
    bool IsTutorialLondon0() const;
    bool IsCatchableTutorialLevel() const;
    bool IsQualifiedForLeaderboard() const;
    bool HasNoDisplayNameOrLinkedAccounts() const;

    // --- Menus and the pause panel (GameControllerNavigation.cpp) ---
    // Loss reason of a run left from the pause panel.
    static constexpr const char* QUIT_TO_MAIN_MENU_REASON = "QuitToMainMenu";
    void MainMenuPlay();             // the level-select screen
    void MainMenuGoToWardrobe();     // the wardrobe, back to the main menu
    void MainMenuGoToLeaderboard();  // the leaderboard screen, querying
    void MainMenuGoToStore();        // the coin store, back to the main menu
    void MainMenuQuit();             // asks the program to end (the desktop)
    // Hides screen and shows the main menu: the way back of every menu screen.
    void BackToMainMenu(eng::Object* screen);
    void SettingsGoToDeveloperMenu();
    // A level is running (not already paused, not over): game time stops (the runner, physics,
    // animation and timed routines), the catchables hold still and the pause panel opens.
    // Nothing happens otherwise. Resume reverses it.
    void PauseGame();
    void ResumeGame();
    bool IsPaused() const { return paused_; }
    // From the pause panel: the run ends where it is, as a lost run that is not continued ends
    // (Coinz credited, followers kept, the save, "player_lost_level" with its own reason), and the
    // main menu shows.
    void QuitLevelToMainMenu();

    // --- Level start and game modes (GameControllerLevelStart.cpp) ---
    void LevelSelectPlayOneCityMode(Locations location);
    void LevelSelectPlayWorldTourMode();
    void CheckClothingAndShowLevelInfo();
    void SetupClothingGameBenefits();
    void ShowLevelInfo();
    void BuildWorldTourLevelList();
    void SetupWorldTourLevel();
    void SetupWorldTourBonusLevel();
    void MoveToNextWorldTourLevel();
    void StartGame();
    void StartRound();
    // Routine: start with StartRoutine(DelayedStartRound()).
    eng::Routine DelayedStartRound();
    void ShowHUD();
    void HideHUD();
    void StartAmbients();
    void StopAmbients();
    void ClearLevel();
    void SetGameSpeed(float speed);
    void SetGameSpeedOverride(float speed);

    // --- Level end, continues and rewards (GameControllerLevelEnd.cpp) ---
    void WinGame();
    void LoseGame();
    void WinGameContinue();
    void OnFinishedLastLocationLevel();
    bool IsLocationCompletedBonusReady(int32_t loc);
    void SetupLocationCompletedBonusLevel();
    void DoCompletedLocation(bool won);
    void OnRewardedVideoAdSuccess(const std::string& placementName);
    void LoseGameContinueFree();
    void LoseGameContinueWithAd();
    void LoseGameContinueWithCoins();
    void LoseGameContinue();
    void LoseGameRestart();
    void LoseGameEndSession();
    void AddCoins(int32_t amount, bool saveLocallyNow = false);
    void SaveBonusCoinz();
    void UpdateFollowersAndLeaderboard();
    void GameOver();

    // --- Location completed screen (GameControllerLocationCompleted.cpp) ---
    void LocationCompletedContinue();

    // --- Title data and level data (GameControllerTitleData.cpp) ---
    void OnGotTitleData(const TitleDataMap& data);
    void OnGotTitleDataError(const std::string& error);
    void ApplyTitleData();
    void CheckLatestVersion(const std::string& latestVersion);

    // --- Player data sync (GameControllerDataSync.cpp) ---
    void OnLoginSuccess(bool newPlayer, const std::string& accountID, const std::optional<eng::DateTime>& lastLoginTime);
    void OnLoginFailure(const std::string& resultString);
    void OnGotPlayerProfile(const PlayerProfileRecord& profile);
    void OnGotAccountInfo(const AccountInfoRecord& info);
    void OnGotFacebookInfo(const std::map<std::string, std::string>& data);
    void OnGotUserData(const UserDataMap& data);
    void OnGotUserDataError(const std::string& error);
    void OnGotStatistics(const StatisticsMap& stats);
    void OnGotCatalogItems(const CatalogContents& catalog);
    void OnGotStoreItems(const std::string& storeId, const CatalogContents& store);
    void ModifyVirtualCurrencyResult(const std::string& vcType, int32_t balance);
    void OnUserInventoryResult(const InventoryMap& invResults, const CurrencyBalanceMap& vcResults);
    void OnUserInventoryError(const std::string& error);
    void OnPurchaseItemResult();
    void OnPurchaseItemError(const std::string& error);
    void SyncPlayerData(const UserDataMap& data);
    void UpdateFollowers(double newValue);
    void UpdateWorldTourHighScore(double newValue);
    void CheckForGooglePlayNameAndEmail();
    void DoWearingNonexistantItemFixes();

    // --- Push and local notifications (GameControllerNotifications.cpp) ---
    void SetupFirebase();
    // The messaging service's token and message events (the sender is message.from).
    void FirebaseOnTokenReceived(const std::string& token);
    void FirebaseOnMessageReceived(const eng::PushMessage& message);
    void RegisterForPush();
    // The runner is on the runway (from the start of a run to its end).
    bool IsLevelRunning() const;
    // Shows the push popups that waited for a level's end, once none is running (every frame).
    void ShowHeldPushPopups();

    // --- Popups (GameControllerPopup.cpp) ---
    void DoPopup(PopupWindowGUI::PopupWindowMode mode, const std::string& title, const std::string& message, PopupCallback callback = nullptr);
    void DoDebugPopup(PopupWindowGUI::PopupWindowMode mode, const std::string& title, const std::string& message, PopupCallback callback = nullptr);

    // --- Developer operations (GameControllerDeveloper.cpp) ---
    void DebugMenuPlayLondon(int32_t level);
    void DebugMenuPlayLosAngeles(int32_t level);
    void DebugMenuPlayNewYork(int32_t level);
    void DebugMenuPlayParis(int32_t level);
    void DebugMenuPlay(Locations location, int32_t level);
    void DebugMenuFirstTimer();
    void DebugAddCoinz(int32_t amount);
    void DebugResetBonusTimers();
    void DebugBigHeadMode();

private:
    bool paused_ = false;
    int64_t resumedAtFrame_ = -1;  // the Escape that resumed must not pause again in the same frame

    // --- Level start helpers (GameControllerLevelStart.cpp) ---
    // The trends changed: the wardrobe opens (the level info follows when it closes) with the
    // "New Fashion Trends!" popup and its tip (the bonus level's own before one). False, after an
    // error line naming caller, when there is no wardrobe.
    bool ShowNewTrendsInWardrobe(const char* caller, bool hideHud, bool bonusLevel);

    // --- Level end helpers (GameControllerLevelEnd.cpp) ---
    // First step of WinGame and LoseGame: camera, flashes, ambients, Coinz, followers.
    void EndOfLevelStep();
    // showAds, no ad blocking, and the ad network has a video ready.
    bool CanShowRewardedVideo() const;
    // "player_started_level", "player_won_level", "player_lost_level" (with "Reason").
    void SendLevelAnalyticsEvent(const std::string& eventName, bool withReason);

    // --- Player data sync helpers (GameControllerDataSync.cpp) ---
    // Takes a non-empty name from a linked account as the display name.
    void AdoptLinkedAccountName(const std::string& name);
};

// Member names, as logs and analytics bodies spell them ("ONECITY").
inline const char* ToString(GameController::GameMode mode) {
    switch (mode) {
        case GameController::GameMode::TRAINING: return "TRAINING";
        case GameController::GameMode::ONECITY: return "ONECITY";
        case GameController::GameMode::WORLDTOUR: return "WORLDTOUR";
    }
    return "";
}

inline const char* ToString(GameController::Locations location) {
    switch (location) {
        case GameController::Locations::LONDON: return "LONDON";
        case GameController::Locations::LOSANGELES: return "LOSANGELES";
        case GameController::Locations::NEWYORK: return "NEWYORK";
        case GameController::Locations::PARIS: return "PARIS";
        case GameController::Locations::LOCATIONS_COUNT: return "LOCATIONS_COUNT";
    }
    return "";
}
