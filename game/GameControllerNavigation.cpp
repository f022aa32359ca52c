// The main menu's buttons, the ways back to it, the developer menu's door, and pausing a level.
#include "game/GameController.h"

#include "audio/SoundController.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Device.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/SaveGame.h"
#include "online/PlayFabWrappers.h"
#include "runway/CatchableController.h"
#include "runway/PlayerController.h"
#include "runway/RunwayPath.h"
#include "scoring/ScoringController.h"
#include "ui/DebugMenuGUI.h"
#include "ui/LeaderboardGUI.h"
#include "ui/LevelSelectGUI.h"
#include "ui/MainMenuGUI.h"
#include "ui/PauseGUI.h"
#include "ui/SettingsGUI.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

// An empty reference gives null, which callers either test before hiding the menu or wrap in a
// reference and pass on.
eng::Object* MenuObject(const eng::Ref<MainMenuGUI>& menu) { return menu ? menu->gameObject() : nullptr; }

}  // namespace

// ------------------------------------------------------------------ the main menu's buttons

void GameController::MainMenuPlay() {
    // Looked up before the menu is hidden: with no screen to go to, the menu has to stay up or the
    // player would face an empty screen.
    LevelSelectGUI* select = levelSelectMenu.get();
    if (!select) {
        eng::Log::Error("GameController.MainMenuPlay: no level-select screen; staying on the main menu");
        return;
    }
    if (eng::Object* menu = MenuObject(mainMenu)) menu->SetActive(false);
    select->Refresh();
    select->object().SetActive(true);
}

void GameController::MainMenuGoToWardrobe() {
    WardrobeGUI* wardrobe = wardrobeGUI.get();
    if (!wardrobe) {
        eng::Log::Error("GameController.MainMenuGoToWardrobe: no wardrobe; staying on the main menu");
        return;
    }
    // The wardrobe hides the menu it was opened from and shows it again when it closes.
    wardrobe->Open(eng::Ref<eng::Object>(MenuObject(mainMenu)));
}

void GameController::MainMenuGoToLeaderboard() {
    LeaderboardGUI* board = leaderboardMenu.get();
    if (!board) {
        eng::Log::Error("GameController.MainMenuGoToLeaderboard: no leaderboard screen; staying on the main menu");
        return;
    }
    if (eng::Object* menu = MenuObject(mainMenu)) menu->SetActive(false);
    board->OpenLeaderboardMenu();
}

void GameController::MainMenuGoToStore() {
    // The store is drawn over the menu and shows it again when it closes, so the menu stays.
    OpenCurrencyStore(eng::Ref<eng::Object>(MenuObject(mainMenu)));
}

void GameController::MainMenuQuit() {
    eng::Log::Info("GameController.MainMenuQuit: the player quits");
    // Saved before the quit is requested, so the save does not depend on how soon the device
    // closes the game.
    if (SaveGame* save = saveGame.get()) save->Save(true, false, true);
    if (services && services->device)
        services->device->RequestQuit();
    else
        eng::Log::Warning("GameController.MainMenuQuit: no device to ask; the game goes on");
}

// A null screen is accepted and hides nothing, for callers that have no screen of their own to
// close.
void GameController::BackToMainMenu(eng::Object* screen) {
    if (screen) screen->SetActive(false);
    if (MainMenuGUI* menu = mainMenu.get())
        menu->Open();
    else
        eng::Log::Error("GameController.BackToMainMenu: no main menu to go back to");
}

void GameController::SettingsGoToDeveloperMenu() {
    DebugMenuGUI* debug = debugMenu.get();
    // Both are needed, the menu itself and the flag in the player's data. The settings screen is
    // hidden only after this check, so a refusal leaves the player where they were.
    if (!debug || !playerData.hasDeveloperMenu) {
        eng::Log::Warning("GameController.SettingsGoToDeveloperMenu: no developer menu for this player");
        return;
    }
    if (SettingsGUI* settings = settingsMenu.get()) settings->object().SetActive(false);
    debug->Open();
}

// ------------------------------------------------------------------ pause

void GameController::PauseGame() {
    const PlayerController* pc = playerCont.get();
    // Only a run in progress can be paused, and only once; a second call while paused changes
    // nothing.
    if (paused_ || gameState != GameState::Start || !pc || !pc->playing) return;
    // One key press can reach both ResumeGame and this method. If the level resumed in frame 500,
    // a pause asked for in frame 500 is dropped, and one in frame 501 works.
    if (scene().time().frameCount == resumedAtFrame_) return;  // the key that resumed
    PauseGUI* panel = pauseMenu.get();
    if (!panel) {
        eng::Log::Warning("GameController.PauseGame: no pause panel; the level goes on");
        return;
    }
    // Set only once the panel is known to exist, so the level never freezes without the screen
    // that lets the player go on.
    paused_ = true;
    scene().time().timeScale = 0.0f;
    // Its flights move per frame, not with game time.
    if (CatchableController* catches = catchCont.get()) catches->SetEnabled(false);
    panel->Open();
    eng::Log::Info("GameController.PauseGame: the level is paused");
}

void GameController::ResumeGame() {
    // Does nothing unless paused, which lets QuitLevelToMainMenu call it without asking first.
    if (!paused_) return;
    paused_ = false;
    resumedAtFrame_ = scene().time().frameCount;
    // Game speed goes back to exactly 1, not to a value remembered from before the pause.
    scene().time().timeScale = 1.0f;
    if (CatchableController* catches = catchCont.get()) catches->SetEnabled(true);
    if (PauseGUI* panel = pauseMenu.get()) panel->Close();
    eng::Log::Info("GameController.ResumeGame: the level goes on");
}

void GameController::QuitLevelToMainMenu() {
    // Must come first: leaving from the pause panel would otherwise carry a time scale of 0 and a
    // disabled catch controller into the menu.
    ResumeGame();
    PlayerController* pc = playerCont.get();
    if (gameState != GameState::Start || !pc) {
        eng::Log::Warning("GameController.QuitLevelToMainMenu: no level is running");
        return;
    }
    eng::Log::Info("GameController.QuitLevelToMainMenu: the player leaves the level");
    pc->StopRun(QUIT_TO_MAIN_MENU_REASON);

    // As a lost run that is not continued: the level's Coinz and followers, the menu music, the
    // World Tour best, the save and the loss event; then the main menu (no game-over screen).
    EndOfLevelStep();
    if (SoundController* sound = soundCont.get()) sound->SwitchToMenuMusic();
    // Leaving the Start state also closes the door behind this call: a second quit stops at the
    // check above, and PauseGame refuses.
    gameState = GameState::GameOver;
    doingCompletedBonusLevel = false;
    if (gameMode == GameMode::WORLDTOUR) {
        worldTourWinsInARow = 0;
        const double score = scoreCont ? scoreCont->curScore : 0.0;
        // Only a strictly higher score counts. With a best of 1200, a run of 1500 is stored and a
        // run of 1200 is not. A player without a display name keeps the new best in the player
        // data, but nothing goes to the leaderboard.
        if (score > playerData.bestWorldTourScore) {
            playerData.bestWorldTourScore = score;
            if (!playerData.displayName.empty())
                if (PlayFabWrappers* pf = playfab.get()) pf->UpdateLeaderboardScore(WORLDTOUR_SCORE_NAME, score);
        }
    }
    // After the World Tour block, so the win streak and best score are already up to date when the
    // save runs.
    if (SaveGame* save = saveGame.get()) save->Save(true, true, true);
    SendLevelAnalyticsEvent("player_lost_level", true);
    HideHUD();
    if (MainMenuGUI* menu = mainMenu.get()) menu->Open();
}
