/*
 * Closes a level and decides what the player sees next. WinGame and LoseGame both run
 * EndOfLevelStep, which stops the run's effects and banks coins and followers. A win goes on to
 * WinGameContinue, which branches by mode to the level select, the next level, the wardrobe, a
 * bonus offer or the location result; a loss leads to the game-over screen and its continues.
 * Bonus levels and ad continues are granted in OnRewardedVideoAdSuccess, which is called directly
 * when no video can be shown. The level, the retry and streak counters and the continue price
 * carry state between these steps.
 */
#include "game/GameController.h"

#include "audio/SoundController.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "game/NotificationController.h"
#include "game/SaveGame.h"
#include "online/PlayFabWrappers.h"
#include "runway/PlayerController.h"
#include "runway/RunwayCamera.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "scoring/CameraFlashController.h"
#include "scoring/FashionTrendController.h"
#include "scoring/ScoringController.h"
#include "ui/GameOverGUI.h"
#include "ui/LevelSelectGUI.h"
#include "ui/LocationCompletedGUI.h"
#include "ui/MainMenuGUI.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

constexpr const char* kCoinzCurrency = "CZ";
constexpr const char* kBonusTitle = "Great job!";
constexpr const char* kBonusMessage = "You earned a Bonus level! It will be available after a brief video.";

// Returns null both when the screen is gone and when it has no animator, so callers need a single
// test.
eng::Animator* GameOverAnimator(const eng::Ref<GameOverGUI>& screen) {
    GameOverGUI* over = screen.get();
    return over ? over->menuAnimCtrl.get() : nullptr;
}

// A signal for the game-over screen's choreography; without its animator the screen cannot
// offer anything, which is worth a line.
void FireGameOverTrigger(const eng::Ref<GameOverGUI>& screen, const char* trigger) {
    if (eng::Animator* anim = GameOverAnimator(screen))
        anim->SetTrigger(trigger);
    else
        eng::Log::Error(eng::Cat("GameOver: no animator on the game-over screen for \"", trigger, "\""));
}

}  // namespace

// ------------------------------------------------------------------ end of a level

void GameController::EndOfLevelStep() {
    if (RunwayCamera* cam = mainCamera.get()) cam->StopFollowing();
    if (CameraFlashController* flashes = flashCont.get()) flashes->doingFlashes = false;
    // StopAmbients works on the path the player controller holds now, so it must run before
    // ShowLevelInfo has another level set up; otherwise the sounds of the finished level would be
    // left playing.
    StopAmbients();
    // The pot has to be banked before DoCompletedLocation passes coinzEarned to the result screen.
    SaveBonusCoinz();
    // Copies the followers into playerData ahead of the saves in LoseGame and DoCompletedLocation,
    // so that those write the new count.
    UpdateFollowersAndLeaderboard();
}

void GameController::AddCoins(int32_t amount, bool /*saveLocallyNow*/) {
    playerData.coins += amount;
    // The server's answer sets the balance; a failed answer leaves the local value.
    if (PlayFabWrappers* pf = playfab.get()) pf->AddVirtualCurrency(kCoinzCurrency, amount);
}

void GameController::SaveBonusCoinz() {
    // Emptying the pot at the end makes a repeated call do nothing: with bonusCoinz at 30, the
    // first call adds 30 to both coinzEarned and the balance, and the second returns here.
    if (playerData.bonusCoinz <= 0) return;
    coinzEarned += playerData.bonusCoinz;
    AddCoins(playerData.bonusCoinz);
    playerData.bonusCoinz = 0;
}

void GameController::UpdateFollowersAndLeaderboard() {
    // Without a scoring controller the stored count stands and is still sent. A player without a
    // display name gets the new local count but no leaderboard entry.
    if (const ScoringController* score = scoreCont.get()) playerData.followers = score->curFollowers;
    if (playerData.displayName.empty()) return;
    if (PlayFabWrappers* pf = playfab.get()) pf->UpdateLeaderboardScore(FOLLOWERS_SCORE_NAME, playerData.followers);
}

void GameController::GameOver() {}

// Chooses between a video and a direct grant. Callers that offer a reward call
// OnRewardedVideoAdSuccess themselves when this is false, so a player with ads blocked or none
// available still gets the bonus or the continue.
bool GameController::CanShowRewardedVideo() const {
    if (!showAds || playerData.adBlocking) return false;
    const PlayFabWrappers* pf = playfab.get();
    return pf && pf->IsRewardedVideoAvailable();
}

// ------------------------------------------------------------------ win

void GameController::WinGame() {
    // The menu music again, and the next game song chosen and preloaded for the next level.
    if (SoundController* sound = soundCont.get()) sound->SwitchToMenuMusic();
    EndOfLevelStep();
    WinGameContinue();
    SendLevelAnalyticsEvent("player_won_level", false);
}

void GameController::WinGameContinue() {
    // Read before anything below sets up another level, because ShowLevelInfo has the player
    // controller move on to the next path.
    const RunwayPath* played = playerCont ? playerCont->path.get() : nullptr;
    const bool playedBonus = played && played->bonusLevel;
    // The callbacks hold a reference and look the controller up when they run, since a popup or
    // the wardrobe may close after the controller is gone.
    eng::Ref<GameController> self(this);
    auto showLevelInfoAfterWardrobe = [self] {
        if (GameController* g = self.get()) g->CheckClothingAndShowLevelInfo();
    };

    switch (gameMode) {
        case GameMode::TRAINING:
            if (LevelSelectGUI* select = levelSelectMenu.get()) {
                select->Refresh();
                select->object().SetActive(true);
            }
            return;

        case GameMode::WORLDTOUR: {
            // A bonus level counts neither as a game nor as a win in the streak, so a reward
            // cannot help to earn the next one.
            if (!playedBonus) {
                worldTourGameCount += 1;
                worldTourWinsInARow += 1;
            }
            if (worldTourWinsInARow >= worldTourWinsForBonus) {
                // The streak returns to zero when the bonus is granted, on a World Tour loss or
                // when a tour starts. Declining the offer leaves it as it is, so the next ordinary
                // win makes the offer again.
                if (CanShowRewardedVideo()) {
                    DoPopup(PopupWindowGUI::PopupWindowMode::OK, kBonusTitle, kBonusMessage, [self](bool watch) {
                        GameController* g = self.get();
                        if (!g) return;
                        if (watch) {
                            // Nothing moves on here. The bonus level is set up in
                            // OnRewardedVideoAdSuccess under the same placement name.
                            if (PlayFabWrappers* pf = g->playfab.get()) pf->ShowRewardedVideoAd(AD_PLACEMENT_WORLDTOURBONUSLEVEL);
                            return;
                        }
                        g->MoveToNextWorldTourLevel();
                        g->SetupWorldTourLevel();
                        g->ShowLevelInfo();
                    });
                } else {
                    OnRewardedVideoAdSuccess(AD_PLACEMENT_WORLDTOURBONUSLEVEL);
                }
                return;
            }
            MoveToNextWorldTourLevel();
            SetupWorldTourLevel();
            FashionTrendController* ft = ftCont.get();
            // The rate is the number of games between trend changes. With a rate of 3 the test
            // below passes at games 4, 7 and 10, as (4 - 1) % 3 is 0. A rate of zero turns changes
            // off, and testing it first keeps it out of the modulo. If no new trend is chosen or
            // there is no wardrobe, the level info follows directly.
            const int32_t rate = ft ? ft->wtChangeRate : 0;
            if (rate != 0 && (worldTourGameCount - 1) % rate == 0 && ft->ChooseNewTrend(false) &&
                ShowNewTrendsInWardrobe("WinGameContinue", true, false))
                return;
            ShowLevelInfo();
            return;
        }

        case GameMode::ONECITY:
            break;
    }

    // One-city.
    if (doingCompletedBonusLevel) {
        // The flag says that this run was the location's reward, so its end completes the
        // location. It is cleared at once so that the next one-city win is judged as an ordinary
        // level.
        doingCompletedBonusLevel = false;
        DoCompletedLocation(true);
        HideHUD();
        return;
    }

    if (IsTutorialLondon0()) {
        // The tutorial goes on in the wardrobe: the player dresses for the tutorial trend.
        FashionTrendController* ft = ftCont.get();
        if (ft) ft->UseTutorialTrend();
        // Advanced before the wardrobe opens, because the exit callback goes straight to
        // ShowLevelInfo, which uses whatever curLevel holds by then.
        curLevel += 1;
        HideHUD();
        const std::string item = ft ? ft->tutorialItem : std::string();
        const CatalogItemData* entry = nullptr;
        if (catalogContents)
            if (auto it = catalogContents->find(item); it != catalogContents->end()) entry = &it->second;
        WardrobeGUI* wardrobe = wardrobeGUI.get();
        // The wardrobe only lets go once the item is worn; without the catalog entry and the
        // clothing store (offline) it cannot be got, so the tutorial goes on without it.
        if (!wardrobe || !entry || storeContents.find(ClothingCatalog::CLOTHING_STORE_ID) == storeContents.end()) {
            eng::Log::Warning(eng::Cat("WinGameContinue: the tutorial item ", item,
                                       " cannot be got now (no wardrobe, catalog or clothing store); going on to the next level"));
            CheckClothingAndShowLevelInfo();
            return;
        }
        wardrobe->Open(eng::Ref<eng::Object>());
        wardrobe->tutorialMode = true;
        wardrobe->onExit = showLevelInfoAfterWardrobe;
        wardrobe->ChangeCategory(WardrobeGUI::Category::TOP);
        std::string itemName;
        if (auto name = entry->find("DisplayName"); name != entry->end()) itemName = name->second;
        DoPopup(PopupWindowGUI::PopupWindowMode::OK, "New Fashion Trend!",
                "To continue, please get and wear <color=blue>" + itemName +
                    "</color> in order to match the current fashion trend.");
        return;
    }

    const auto loc = static_cast<size_t>(curLocation);
    const RunwayLocation* location = loc < locations.size() ? locations[loc].get() : nullptr;
    const int32_t n = location ? static_cast<int32_t>(location->Levels.size()) : 0;
    // The location ends before the end of its list. With six levels the limit is 4: a win on level
    // 1 leads on to level 2, and a win on level 4 finishes the location. A location that cannot be
    // found counts as finished too, which also keeps the index below in range.
    if (!location || curLevel >= n - 2) {
        OnFinishedLastLocationLevel();
        return;
    }
    curLevel += 1;
    const RunwayPath* next = location->Levels[static_cast<size_t>(curLevel)].get();
    if (next && next->bonusLevel) {
        // Bonus levels come as a reward only.
        curLevel += 1;
        if (curLevel >= n - 2) {
            OnFinishedLastLocationLevel();
            return;
        }
    }
    ShowLevelInfo();
}

// ------------------------------------------------------------------ location bonus

bool GameController::IsLocationCompletedBonusReady(int32_t loc) {
    // A first completion skips both the dailies switch and the wait. With lastLocationCompleted at
    // 0, location 1 is ready at once, while location 0 needs dailiesEnabled and enough hours since
    // its last bonus.
    if (loc == playerData.lastLocationCompleted + 1) return true;  // a first completion
    if (!dailiesEnabled) return false;
    if (loc < 0 || static_cast<size_t>(loc) >= playerData.locationCompletedDateTime.size()) return false;
    // Both times are UTC, so a change of time zone or clock season does not shift the wait.
    const eng::TimeSpan elapsed =
        eng::DateTime::UtcNow() - playerData.locationCompletedDateTime[static_cast<size_t>(loc)];
    return elapsed.TotalHours() >= static_cast<double>(hoursBetweenBonusRewards);
}

void GameController::OnFinishedLastLocationLevel() {
    // Three ways out: no bonus is due and the result shows at once, a video is offered, or the
    // bonus is granted without one. Declining the video completes the location but leaves its
    // completion time alone, so the bonus wait does not start over.
    if (!IsLocationCompletedBonusReady(static_cast<int32_t>(curLocation))) {
        DoCompletedLocation(true);
        HideHUD();
        return;
    }
    if (CanShowRewardedVideo()) {
        eng::Ref<GameController> self(this);
        DoPopup(PopupWindowGUI::PopupWindowMode::OK, kBonusTitle, kBonusMessage, [self](bool watch) {
            GameController* g = self.get();
            if (!g) return;
            if (watch) {
                if (PlayFabWrappers* pf = g->playfab.get()) pf->ShowRewardedVideoAd(AD_PLACEMENT_BONUSLEVEL);
                return;
            }
            g->DoCompletedLocation(true);
            g->HideHUD();
        });
        return;
    }
    OnRewardedVideoAdSuccess(AD_PLACEMENT_BONUSLEVEL);
}

void GameController::SetupLocationCompletedBonusLevel() {
    // Set even when the location has no bonus level. The level then played in its place completes
    // the location when it is won, instead of leading on to the next level.
    doingCompletedBonusLevel = true;
    const auto loc = static_cast<size_t>(curLocation);
    const RunwayLocation* location = loc < locations.size() ? locations[loc].get() : nullptr;
    if (!location) return;
    for (size_t i = 0; i < location->Levels.size(); ++i) {
        const RunwayPath* level = location->Levels[i].get();
        if (level && level->bonusLevel) {
            curLevel = static_cast<int32_t>(i);
            return;
        }
    }
    eng::Log::Warning(eng::Cat("SetupLocationCompletedBonusLevel: ", curLocation, " has no bonus level; level ",
                               curLevel, " is played again"));
}

// The placement name selects the reward. The same names are passed to ShowRewardedVideoAd, so a
// new placement needs a branch of its own here before it can have an effect. Some calls come
// without a video having been shown.
void GameController::OnRewardedVideoAdSuccess(const std::string& placementName) {
    if (placementName == AD_PLACEMENT_CONTINUEWITHAD) {
        curRetries += 1;
        // The free continue now on offer is already counted.
        if (GameOverGUI* over = gameOverGUI.get()) over->retryCounted = true;
        FireGameOverTrigger(gameOverGUI, "Tutorial");
        return;
    }

    if (placementName == AD_PLACEMENT_BONUSLEVEL) {
        // The time is stamped when the bonus is granted, not when its level is finished, and is
        // saved right away. Leaving the game during the bonus level therefore does not bring the
        // bonus back early.
        const auto loc = static_cast<size_t>(curLocation);
        if (loc < playerData.locationCompletedDateTime.size())
            playerData.locationCompletedDateTime[loc] = eng::DateTime::UtcNow().WithKind(eng::DateTimeKind::Utc);
        if (SaveGame* save = saveGame.get()) save->Save(true, false, true);
        if (dailiesEnabled || curLocation == Locations::PARIS) {
            // The same day rule that picks the level select's MEGA location.
            const eng::DateTime readyAt = eng::DateTime::Now().AddHours(hoursBetweenBonusRewards);
            // The day of the year modulo 4 is compared with the location's index: day 102 gives 2,
            // so location 2 is the super one. The day used is the one on which the wait ends, not
            // today.
            const bool super = static_cast<int32_t>(curLocation) == readyAt.DayOfYear() % 4;
            eng::Log::Info(eng::Cat("Bonus level granted: scheduling the bonus-ready notification for ", curLocation,
                                    " super=", super));
            if (NotificationController* push = pushCont.get())
                push->ScheduleBonusReadyNotification(static_cast<int32_t>(curLocation), super);
        }
        SetupLocationCompletedBonusLevel();
        ShowLevelInfo();
        return;
    }

    if (placementName == AD_PLACEMENT_WORLDTOURBONUSLEVEL) {
        worldTourWinsInARow = 0;
        // The bonus location must be chosen before either route below, as both end in
        // ShowLevelInfo, which reads curLocation and curLevel.
        SetupWorldTourBonusLevel();
        FashionTrendController* ft = ftCont.get();
        if (ft && ft->ChooseNewTrend(true) && ShowNewTrendsInWardrobe("OnRewardedVideoAdSuccess", true, true))
            return;
        ShowLevelInfo();
        return;
    }
    // Other placements are not the game's.
}

void GameController::DoCompletedLocation(bool won) {
    if (PlayFabWrappers* pf = playfab.get()) pf->CheckForNewTitleData();
    if (gameMode == GameMode::ONECITY && won) {
        if (FashionTrendController* ft = ftCont.get()) ft->ResetSavedTrends();
        if (SaveGame* save = saveGame.get()) save->ResetSavedTrends();
    }
    // Kept from before the update so that the result screen can be told whether this was a first
    // completion. Going from 1 to location 2 compares 1 < 2 and is true; a replay of location 1
    // compares 1 < 1 and is false.
    const int32_t previous = playerData.lastLocationCompleted;
    const auto loc = static_cast<int32_t>(curLocation);
    bool newClothing = false;
    if (won && playerData.lastLocationCompleted < loc) {
        // The value only moves forward here, so replaying an early location does not lock later
        // ones again.
        playerData.lastLocationCompleted = loc;
        if (loc > static_cast<int32_t>(Locations::NEWYORK)) {
            // Set ahead of the save below so that the unlock is stored together with the
            // completion. dailiesEnabled sits outside playerData and is switched on beside it to
            // take effect in this session.
            playerData.worldTourUnlocked = true;
            dailiesEnabled = true;
        }
        if (PlayFabWrappers* pf = playfab.get()) pf->UpdateStatisticInt(LAST_LOCATION_COMPLETED, loc);
        if (SaveGame* save = saveGame.get()) save->Save(true, true, true);
        newClothing = true;
    } else if (won) {
        // A replay of a completed location wins followers too, and no other step of it saves.
        if (SaveGame* save = saveGame.get()) save->Save(true, true, true);
    }
    // Looked up after the saves, so progress is kept even when there is no screen to show it.
    LocationCompletedGUI* result = locCompletedGUI.get();
    if (!result) {
        eng::Log::Error("DoCompletedLocation: no location-completed screen");
        return;
    }
    const double score = scoreCont ? scoreCont->curScore : 0.0;
    result->Setup(gameMode, score, playerData.bestWorldTourScore, loc, previous < playerData.lastLocationCompleted,
                  coinzEarned, newClothing);
    result->object().SetActive(true);
}

// ------------------------------------------------------------------ loss

void GameController::LoseGame() {
    EndOfLevelStep();
    if (SoundController* sound = soundCont.get()) sound->SwitchToMenuMusic();

    const RunwayPath* played = playerCont ? playerCont->path.get() : nullptr;
    if (played && played->bonusLevel) {
        // A bonus level ends whatever happens on it.
        WinGameContinue();
    } else if (gameState != GameState::GameOver) {
        // A second call for the same run fails the test above and skips the record and the
        // game-over screen. ShowLevelInfo and StartGame move the state on for the next run.
        gameState = GameState::GameOver;
        if (gameMode == GameMode::WORLDTOUR) {
            worldTourWinsInARow = 0;
            const double score = scoreCont ? scoreCont->curScore : 0.0;
            // The record only rises, and it is updated before UpdateGUI is handed the value, so
            // the screen shows the new best at once.
            if (score > playerData.bestWorldTourScore) {
                playerData.bestWorldTourScore = score;
                if (!playerData.displayName.empty())
                    if (PlayFabWrappers* pf = playfab.get())
                        pf->UpdateLeaderboardScore(WORLDTOUR_SCORE_NAME, playerData.bestWorldTourScore);
            }
        }
        GameOverGUI* over = gameOverGUI.get();
        if (over) {
            over->UpdateGUI(costToContinue, gameMode == GameMode::WORLDTOUR, playerData.bestWorldTourScore);
            over->object().SetActive(true);
        } else {
            eng::Log::Error("LoseGame: no game-over screen");
        }
        // London and the first level of each location get the \"Tutorial\" trigger without a look
        // at the retries. Elsewhere the retries decide: with maxRetries at 2, a loss after 0 or 1
        // retries can still be continued, and a loss after 2 shows the out-of-retries buttons.
        const bool tutorialOffer =
            gameMode == GameMode::ONECITY && (curLocation == Locations::LONDON || curLevel == 0);
        if (tutorialOffer) {
            FireGameOverTrigger(gameOverGUI, "Tutorial");
        } else if (curRetries < maxRetries) {
            FireGameOverTrigger(gameOverGUI, CanShowRewardedVideo() ? "LoseGameBtns" : "Tutorial");
        } else {
            if (eng::Animator* anim = GameOverAnimator(gameOverGUI)) anim->SetBool("OutOfRetries", true);
            FireGameOverTrigger(gameOverGUI, "OutOfRetriesBtns");
            if (over) over->OutOfRetriesBtns();
        }
    }

    // Placed outside the branches so that the coins and followers banked by EndOfLevelStep are
    // saved on a lost bonus level too.
    if (SaveGame* save = saveGame.get()) save->Save(true, true, true);
    SendLevelAnalyticsEvent("player_lost_level", true);
}

// ------------------------------------------------------------------ continues

void GameController::LoseGameContinueFree() {
    // Raised before StartGame, which uses the count to slow the level down.
    curRetries += 1;
    StartGame();
}

void GameController::LoseGameContinueWithAd() {
    if (CanShowRewardedVideo()) {
        if (PlayFabWrappers* pf = playfab.get()) pf->ShowRewardedVideoAd(AD_PLACEMENT_CONTINUEWITHAD);
        return;
    }
    OnRewardedVideoAdSuccess(AD_PLACEMENT_CONTINUEWITHAD);
}

void GameController::LoseGameContinueWithCoins() {
    // Nothing is charged when the balance is too low. Turning down the store sends the game-over
    // screen its \"TimeOut\" trigger instead of starting the level.
    if (playerData.coins < costToContinue) {
        eng::Ref<GameController> self(this);
        DoPopup(PopupWindowGUI::PopupWindowMode::YESNO, "Not Enough Coinz", "Would you like to visit the Coinz store?",
                [self](bool visit) {
                    GameController* g = self.get();
                    if (!g) return;
                    if (visit) {
                        GameOverGUI* over = g->gameOverGUI.get();
                        g->OpenCurrencyStore(over ? eng::Ref<eng::Object>(over->gameObject()) : eng::Ref<eng::Object>());
                    } else {
                        FireGameOverTrigger(g->gameOverGUI, "TimeOut");
                    }
                });
        return;
    }
    // The current price is taken locally and on the server before it doubles. From a starting
    // price of 100, continues in a row cost 100, 200 and 400; LoseGameRestart or the start of a
    // new mode sets it back.
    playerData.coins -= costToContinue;
    if (PlayFabWrappers* pf = playfab.get()) pf->SubtractVirtualCurrency(kCoinzCurrency, costToContinue);
    if (SaveGame* save = saveGame.get()) save->Save(true, true, true);
    costToContinue *= 2;
    LoseGameContinue();
}

void GameController::LoseGameContinue() {
    // No new setup is needed, as StartGame runs on the path the player controller still holds.
    if (GameOverGUI* over = gameOverGUI.get()) over->CloseForContinue();
    StartGame();
}

void GameController::LoseGameRestart() {
    curLevel = 0;
    // A restart counts as a new run at the first level of the current location, so the doubled
    // price is dropped and scoring begins again from the banked followers.
    costToContinue = startingCostToContinue;
    if (ScoringController* score = scoreCont.get()) score->StartGame(gameMode, playerData.followers);
    ShowLevelInfo();
}

void GameController::LoseGameEndSession() {
    HideHUD();
    // World Tour ends on the result screen. Passing false skips the completion and its save, which
    // leaves LoseGame's save as the last one.
    if (gameMode == GameMode::WORLDTOUR) {
        DoCompletedLocation(false);
        return;
    }
    if (MainMenuGUI* menu = mainMenu.get()) menu->object().SetActive(true);
}

// ------------------------------------------------------------------ analytics

void GameController::SendLevelAnalyticsEvent(const std::string& eventName, bool withReason) {
    // Built from the state at the moment it is sent.
    const PlayerController* pc = playerCont.get();
    // Without a player controller or a path, the level fields are sent as empty or false instead
    // of being left out, so the event keeps its set of keys.
    const RunwayPath* path = pc ? pc->path.get() : nullptr;
    AnalyticsBody body;
    body["Location"] = path ? path->locationName : std::string();
    body["Level"] = path ? path->levelName : std::string();
    body["BonusLevel"] = path ? path->bonusLevel : false;
    body["GameMode"] = std::string(ToString(gameMode));
    body["LastLocationCompleted"] = playerData.lastLocationCompleted;
    body["CurRetries"] = curRetries;
    body["MaxRetries"] = maxRetries;
    if (withReason) body["Reason"] = pc ? pc->reasonForLoss : std::string();
    if (PlayFabWrappers* pf = playfab.get()) pf->CustomAnalyticEvent(eventName, body);
}
