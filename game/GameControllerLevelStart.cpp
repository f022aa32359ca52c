/*
 * Takes the player from a choice of mode to a running level in two stages. The level-select
 * methods set location, level, price and counters, may lead through the wardrobe when a new trend
 * is chosen, and end in ShowLevelInfo, which has the player controller set up the level and shows
 * the curtain. StartGame then works on the path left there, so it has to come afterwards.
 * SetupClothingGameBenefits belongs between the two and after the mode and location are set,
 * because the coin multiplier depends on them. World Tour translates its shuffled list into the
 * same location and level fields.
 */
#include "game/GameController.h"

#include <algorithm>
#include <cctype>

#include "audio/SoundController.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "game/ClothingCustomData.h"
#include "runway/PlayerController.h"
#include "runway/RunwayCamera.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "scoring/CameraFlashController.h"
#include "scoring/FashionTrendController.h"
#include "scoring/ScoringController.h"
#include "ui/GameGUI.h"
#include "ui/GameOverGUI.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

constexpr const char* kNewTrendsTitle = "New Fashion Trends!";
constexpr const char* kNewTrendsTip = "TIP: The more fashion trends you match, the more points and Coinz you earn.";
constexpr const char* kBonusTrendsTip = "BONUS LEVEL!\n\nMake sure to match at least one trend so you earn more Coinz.";

// An empty string counts as blank, since all_of holds over no characters. Taking unsigned char
// matters: isspace is undefined for the negative values that a signed char gives for bytes above
// 127.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Logs a lookup failure and returns, so one absent label does not keep the rest of the curtain
// from being filled.
void SetText(eng::Object* parent, const char* child, const std::string& text) {
    eng::Object* o = parent ? parent->FindDirectChild(child) : nullptr;
    eng::Label* label = o ? o->GetComponent<eng::Label>() : nullptr;
    if (!label) {
        eng::Log::Error(eng::Cat("ShowLevelInfo: the level info has no text \"", child, "\""));
        return;
    }
    label->text = text;
}

}  // namespace

// ------------------------------------------------------------------ starting a mode

void GameController::LevelSelectPlayOneCityMode(Locations location) {
    // The location after the last completed one is open, as are those before it. With
    // lastLocationCompleted at 0, location 1 passes because 1 < 1 is false, and location 2 is
    // locked because 1 < 2.
    if (playerData.lastLocationCompleted + 1 < static_cast<int32_t>(location)) {
        DoPopup(PopupWindowGUI::PopupWindowMode::OK, "Locked",
                "Complete all levels from previous locations to unlock this one.");
        return;
    }
    curLevel = 0;
    curRetries = 0;
    gameMode = GameMode::ONECITY;
    curLocation = location;
    costToContinue = startingCostToContinue;
    coinzEarned = 0;
    if (ScoringController* score = scoreCont.get()) score->StartGame(GameMode::ONECITY, playerData.followers);

    // London keeps the trends it has: its first levels teach the game.
    FashionTrendController* ft = ftCont.get();
    // On the wardrobe route the benefits are worked out when it closes, since the outfit may
    // change there. Without a new trend or a wardrobe, the lines below do it at once for the
    // clothes already worn.
    if (location != Locations::LONDON && ft && ft->ChooseNewTrend(true) &&
        ShowNewTrendsInWardrobe("LevelSelectPlayOneCityMode", false, false))
        return;
    SetupClothingGameBenefits();
    ShowLevelInfo();
}

void GameController::LevelSelectPlayWorldTourMode() {
    if (!playerData.worldTourUnlocked) {
        DoPopup(PopupWindowGUI::PopupWindowMode::OK, "Locked", "Complete all locations to unlock World Tour.");
        return;
    }
    worldTourWinsInARow = 0;
    gameMode = GameMode::WORLDTOUR;
    gameSpeed = worldTourStartingGameSpeed;
    // Starts at 1 because it numbers the game being played, which the HUD shows as \"WT-1\", not
    // the games finished.
    worldTourGameCount = 1;
    costToContinue = startingCostToContinue;
    coinzEarned = 0;
    curCoinMultiplier = worldTourBonusMultiplier;
    curRetries = 0;

    // The order is fixed: the list has to be shuffled and the index set to zero before
    // SetupWorldTourLevel can turn that entry into curLocation and curLevel.
    BuildWorldTourLevelList();
    curWorldTourLevel = 0;
    SetupWorldTourLevel();
    if (ScoringController* score = scoreCont.get()) score->StartGame(GameMode::WORLDTOUR, playerData.followers);

    FashionTrendController* ft = ftCont.get();
    if (ft && ft->ChooseNewTrend(false) && ShowNewTrendsInWardrobe("LevelSelectPlayWorldTourMode", false, false))
        return;
    SetupClothingGameBenefits();
    ShowLevelInfo();
}

void GameController::CheckClothingAndShowLevelInfo() {
    SetupClothingGameBenefits();
    ShowLevelInfo();
}

// After true the caller must stop, because the wardrobe's exit callback carries the flow on to the
// level info. False means that nothing was opened and the caller has to go on by itself.
bool GameController::ShowNewTrendsInWardrobe(const char* caller, bool hideHud, bool bonusLevel) {
    WardrobeGUI* wardrobe = wardrobeGUI.get();
    if (!wardrobe) {
        eng::Log::Error(eng::Cat(caller, ": no wardrobe to show the new trends in"));
        return false;
    }
    if (hideHud) HideHUD();
    wardrobe->Open(eng::Ref<eng::Object>());
    eng::Ref<GameController> self(this);
    wardrobe->onExit = [self] {
        if (GameController* g = self.get()) g->CheckClothingAndShowLevelInfo();
    };
    DoPopup(PopupWindowGUI::PopupWindowMode::OK, kNewTrendsTitle, bonusLevel ? kBonusTrendsTip : kNewTrendsTip);
    return true;
}

// ------------------------------------------------------------------ clothing benefits

void GameController::SetupClothingGameBenefits() {
    // Without a catalog nothing is touched, so the multipliers and style bonuses keep their
    // earlier values.
    if (!catalogContents) {
        eng::Log::Warning("SetupClothingGameBenefits: catalogContents==null, ABORTING");
        return;
    }
    int32_t matches = 0;
    float jumpModifier = 0.0f;
    float poses = 0.0f, jumps = 0.0f, turns = 0.0f, catchables = 0.0f;
    const FashionTrendController* ft = ftCont.get();

    for (const auto& [key, itemId] : playerData.wearing) {
        const auto item = catalogContents->find(itemId);
        if (item == catalogContents->end()) {
            // The wearing repair normally replaces such items before a level starts.
            eng::Log::Warning(eng::Cat("SetupClothingGameBenefits: ", itemId, " is not in the catalog, skipped"));
            continue;
        }
        const auto custom = item->second.find("CustomData");
        if (custom == item->second.end() || custom->second.empty()) continue;
        const auto data = ClothingCustomData::CreateFromJSON(custom->second);
        if (!data) continue;  // the reader logged the fault

        // Jump modifiers do not add up: the largest one counts, and the start at zero drops
        // negative ones. Style bonuses are summed. Two items with jump modifiers 1.5 and 2 and
        // pose bonuses 0.1 and 0.2 give a jump modifier of 2 and a pose bonus of 0.3.
        jumpModifier = std::max(jumpModifier, data->JumpModifier);
        poses += data->StyleBonusPoses;
        jumps += data->StyleBonusJumps;
        turns += data->StyleBonusTurns;
        catchables += data->StyleBonusCatchables;
        // Matches are added per item, so two items that each report 2 matching trends give 4, even
        // if the trends are the same.
        if (ft && !IsBlank(data->FashionTrendKeywords))
            matches += ft->GetMatchingTrendCount(ClothingCatalog::SplitKeywords(data->FashionTrendKeywords));
    }

    // The raw match count is capped before it becomes coins: at 1, or at 2 for the super bonus
    // location. Three matches there give linearSuperBonusMultiplier + 2, and no match gives the
    // base alone. The trend part is also kept by itself so that StartGame can show the two parts
    // separately.
    switch (gameMode) {
        case GameMode::WORLDTOUR:
            bonusCoinMultiplier = std::min(1, matches);
            curCoinMultiplier = bonusCoinMultiplier + worldTourBonusMultiplier;
            break;
        case GameMode::ONECITY: {
            const int32_t loc = static_cast<int32_t>(curLocation);
            // Tested ahead of dailiesEnabled so that a first completion pays even while the
            // dailies are off. A location already completed then has a multiplier of zero.
            if (loc == playerData.lastLocationCompleted + 1) {
                bonusCoinMultiplier = std::min(1, matches);
                curCoinMultiplier = bonusCoinMultiplier + linearFirstTimeBonusMultiplier;
            } else if (!dailiesEnabled) {
                bonusCoinMultiplier = 0;
                curCoinMultiplier = 0;
            } else if (loc == curSuperBonusLocation) {
                bonusCoinMultiplier = std::min(2, matches);
                curCoinMultiplier = bonusCoinMultiplier + linearSuperBonusMultiplier;
            } else {
                bonusCoinMultiplier = std::min(1, matches);
                curCoinMultiplier = bonusCoinMultiplier + linearBonusMultiplier;
            }
            break;
        }
        case GameMode::TRAINING:
            break;
    }

    // The style bonuses and the jump modifier are assigned, not added, so running this again after
    // a change of clothes replaces what the old outfit gave.
    if (ScoringController* score = scoreCont.get()) {
        score->SetNumTrendMatches(matches);
        score->styleBonusCatchables = catchables;
        score->styleBonusTurns = turns;
        score->styleBonusJumps = jumps;
        score->styleBonusPoses = poses;
    }
    if (PlayerController* pc = playerCont.get()) pc->jumpModifier = jumpModifier;

    eng::Log::Info(eng::Cat("[SetupClothingGameBenefits] styleBonusCatchables = ", catchables));
    eng::Log::Info(eng::Cat("[SetupClothingGameBenefits] styleBonusTurns = ", turns));
    eng::Log::Info(eng::Cat("[SetupClothingGameBenefits] styleBonusJumps = ", jumps));
    eng::Log::Info(eng::Cat("[SetupClothingGameBenefits] styleBonusPoses = ", poses));
    eng::Log::Info(eng::Cat("[SetupClothingGameBenefits] jumpModifier = ", jumpModifier));
}

// ------------------------------------------------------------------ level-info curtain

void GameController::ShowLevelInfo() {
    PlayerController* pc = playerCont.get();
    if (!pc) {
        eng::Log::Error("ShowLevelInfo: no player controller");
        return;
    }
    // Has to run before the path is read. From here on that path is the level for the curtain, for
    // StartGame and for the ambient sounds; if it is null, the curtain stays down and the state is
    // unchanged.
    pc->SetupLevel(static_cast<int32_t>(curLocation), curLevel);
    const RunwayPath* path = pc->path.get();
    if (!path) {
        eng::Log::Error(eng::Cat("ShowLevelInfo: ", curLocation, " has no level ", curLevel));
        return;
    }
    eng::Object* info = levelInfo.get();
    if (!info) {
        eng::Log::Error("ShowLevelInfo: no level info object");
        return;
    }

    eng::Object* curtains = info->FindDirectChild("Curtains");
    if (curtains) {
        if (auto* image = curtains->GetComponent<eng::Image>()) image->sprite = path->levelBackground;
        SetText(curtains, "LocationName", path->locationName);
    } else {
        eng::Log::Error("ShowLevelInfo: the level info has no \"Curtains\"");
    }

    const bool worldTour = gameMode == GameMode::WORLDTOUR;
    if (eng::Object* panel = curtains ? curtains->FindDirectChild("LevelInfoPanel") : nullptr) {
        // World Tour shows its own count and speed in place of the level's texts: game 3 at speed
        // 9.5 reads \"WorldTour-3\" with \"Game Speed = 9.5\" under the level's name.
        SetText(panel, "Level Title", worldTour ? eng::Cat("WorldTour-", worldTourGameCount) : path->levelName);
        SetText(panel, "Level Description",
                worldTour ? eng::Cat("Level = ", path->levelName, "\nGame Speed = ", eng::Culture::F(gameSpeed, 1))
                          : path->levelDescription);
        SetText(panel, "Level Quote", path->levelQuote);
        if (eng::Object* cont = panel->FindDirectChild("Level Continue")) cont->SetActive(IsLondon0());
    } else if (curtains) {
        eng::Log::Error("ShowLevelInfo: the curtain has no \"LevelInfoPanel\"");
    }

    if (eng::Object* background = curtains ? curtains->FindDirectChild("LocationBackground") : nullptr) {
        // The location picture belongs to the first level only. If the location has no entry in
        // locationBackgrounds, the object is still shown with the sprite it already had.
        const bool firstLevel = curLevel == 0;
        background->SetActive(firstLevel);
        const auto loc = static_cast<size_t>(curLocation);
        if (firstLevel && loc < locationBackgrounds.size())
            if (auto* image = background->GetComponent<eng::Image>()) image->sprite = locationBackgrounds[loc];
    }

    info->SetActive(true);
    if (auto* animator = info->GetComponent<eng::Animator>()) animator->SetBool("LevelInfo", true);
    if (SoundController* sound = soundCont.get()) sound->SlideIn();
    // Changed last, so none of the early returns above leaves the game in the LevelInfo state
    // without a curtain.
    gameState = GameState::LevelInfo;
}

// ------------------------------------------------------------------ World Tour

void GameController::BuildWorldTourLevelList() {
    // Shuffles a fresh copy by swapping each position with a random one from itself to the end,
    // which leaves the configured list in its own order. This relies on RandomInt leaving out its
    // upper bound, as n itself would be past the end. A list of one or no levels skips the loop.
    worldTourLevelListRandomized = worldTourLevelList;
    const int n = static_cast<int>(worldTourLevelListRandomized.size());
    for (int j = 0; j + 1 < n; ++j) {
        const int k = eng::RandomInt(j, n);
        std::swap(worldTourLevelListRandomized[static_cast<size_t>(j)], worldTourLevelListRandomized[static_cast<size_t>(k)]);
    }
}

void GameController::SetupWorldTourLevel() {
    if (curWorldTourLevel < 0 || static_cast<size_t>(curWorldTourLevel) >= worldTourLevelListRandomized.size()) {
        eng::Log::Error(eng::Cat("SetupWorldTourLevel: no World Tour level ", curWorldTourLevel));
        return;
    }
    const RunwayPath* wanted = worldTourLevelListRandomized[static_cast<size_t>(curWorldTourLevel)].get();
    if (!wanted) {
        eng::Log::Error(eng::Cat("SetupWorldTourLevel: World Tour level ", curWorldTourLevel, " is gone"));
        return;
    }
    // Levels are matched by name, not by pointer, and the search runs on to the end, so the last
    // match wins and names should be unique across locations. Without a match, curLocation and
    // curLevel keep their old values.
    for (size_t loc = 0; loc < locations.size(); ++loc) {
        const RunwayLocation* location = locations[loc].get();
        if (!location) continue;
        for (size_t level = 0; level < location->Levels.size(); ++level) {
            const RunwayPath* path = location->Levels[level].get();
            if (path && path->levelName == wanted->levelName) {
                curLocation = static_cast<Locations>(loc);
                curLevel = static_cast<int32_t>(level);
            }
        }
    }
}

void GameController::SetupWorldTourBonusLevel() {
    curLocation = static_cast<Locations>(eng::RandomInt(0, static_cast<int>(kLocationCount)));
    // The index is the same for whichever location is drawn, so each of them needs its bonus level
    // at index 3.
    curLevel = 3;
}

void GameController::MoveToNextWorldTourLevel() {
    curWorldTourLevel += 1;
    // With ten levels the index goes from 9 to 10 and wraps to 0 on a new shuffle, so a tour has
    // no fixed end. SetupWorldTourLevel has to follow for the new index to reach curLocation and
    // curLevel.
    if (curWorldTourLevel >= static_cast<int32_t>(worldTourLevelListRandomized.size())) {
        BuildWorldTourLevelList();
        curWorldTourLevel = 0;
    }
    // The speed rises with each move up to the cap: with a step of 0.5 and a maximum of 12, 11.8
    // becomes 12.
    gameSpeed = std::min(worldTourGameSpeedMax, gameSpeed + worldTourGameSpeedIncrease);
}

// ------------------------------------------------------------------ level start

void GameController::StartGame() {
    PlayerController* pc = playerCont.get();
    RunwayPath* path = pc ? pc->path.get() : nullptr;
    if (!path) {
        eng::Log::Error("StartGame: no level is set up");
        return;
    }

    // 1-2: music and speed.
    if (SoundController* sound = soundCont.get()) sound->PlayGameMusic(curLocation);
    // A nonzero override wins in every mode. Without one, World Tour keeps the speed that
    // MoveToNextWorldTourLevel has built up, and one-city mode takes it afresh from the level, so
    // easing does not pile up over restarts.
    if (gameSpeedOverride != 0.0f) {
        gameSpeed = gameSpeedOverride;
    } else if (gameMode == GameMode::ONECITY) {
        // Each continue used eases the level back a step, down to its floor.
        gameSpeed = path->gameSpeed;
        if (path->gameSpeedEaseBack > 0.0f)
            gameSpeed = std::max(path->gameSpeedEaseBackMin,
                                 path->gameSpeed - path->gameSpeedEaseBack * static_cast<float>(curRetries));
    }

    // 3-4: the run.
    gameState = GameState::Start;
    pc->GameStart();
    if (bigHeadMode)
        if (eng::Animator* anim = pc->playerAnimCtrl.get()) anim->SetLayerWeight(3, 1.0f);

    // 5-7: the HUD.
    if (GameGUI* hud = gameGUI.get()) {
        if (eng::Label* name = hud->levelNameText.get())
            name->text = gameMode == GameMode::WORLDTOUR ? eng::Cat("WT-", worldTourGameCount) : path->levelName;
        if (path->bonusLevel) {
            // Splits the total back into its base and trend parts: a multiplier of 5 with a trend
            // bonus of 2 is shown as 3 and 2.
            hud->SetCoinzMultipliers(curCoinMultiplier - bonusCoinMultiplier, bonusCoinMultiplier);
        } else {
            const float trendBonus = scoreCont ? scoreCont->bonusPctFromTends : 0.0f;
            // The cast cuts off decimals, so half a percent is added first to round to the
            // nearest: 0.154 becomes 15 and 0.156 becomes 16.
            hud->SetFashionTrendBonusPct(static_cast<int32_t>((trendBonus + 0.005f) * 100.0f));
        }
    }
    ShowHUD();

    // 8: the photographers rest on the tutorial level.
    if (!IsLondon0())
        if (CameraFlashController* flashes = flashCont.get()) flashes->doingFlashes = true;

    // 9: the level's camera template.
    if (RunwayCamera* cam = mainCamera.get()) {
        // The template's placement and limits are copied onto the one main camera before following
        // starts. Without a template the camera keeps the values of the level before.
        if (const RunwayCamera* templ = path->runwayCamera.get()) {
            cam->object().SetPositionAndRotation(templ->object().position(), templ->object().rotation());
            cam->cameraHeight = templ->cameraHeight;
            cam->clampLeft = templ->clampLeft;
            cam->clampRight = templ->clampRight;
            cam->clampForward = templ->clampForward;
            cam->clampBackward = templ->clampBackward;
        } else {
            eng::Log::Warning(eng::Cat("StartGame: ", path->levelName, " has no camera template"));
        }
        cam->StartFollowing(player);
        cam->poseMode = false;
    }

    // 10-11.
    if (!(soundCont && soundCont->soundMute)) StartAmbients();
    SendLevelAnalyticsEvent("player_started_level", false);
}

void GameController::StartRound() { gameState = GameState::Start; }

eng::Routine GameController::DelayedStartRound() {
    // The routine uses the controller again after the wait, so the controller must still exist
    // when it resumes.
    co_await eng::Wait(0.5);
    gameState = GameState::Start;
}

void GameController::ShowHUD() {
    if (GameGUI* hud = gameGUI.get()) hud->object().SetActive(true);
}

void GameController::HideHUD() {
    if (GameGUI* hud = gameGUI.get()) hud->object().SetActive(false);
}

void GameController::StartAmbients() {
    const RunwayPath* path = playerCont ? playerCont->path.get() : nullptr;
    if (!path) return;
    for (const auto& ambient : path->ambients)
        if (eng::AudioSource* source = ambient.get()) source->Play();
}

void GameController::StopAmbients() {
    const RunwayPath* path = playerCont ? playerCont->path.get() : nullptr;
    if (!path) return;
    for (const auto& ambient : path->ambients)
        if (eng::AudioSource* source = ambient.get()) source->Stop();
}

void GameController::ClearLevel() {
    if (GameOverGUI* over = gameOverGUI.get()) over->object().SetActive(false);
    ShowHUD();
    // Only the path now held by the player controller is reset, so this has to run before another
    // level is set up if the old one is to be cleared.
    if (RunwayPath* path = playerCont ? playerCont->path.get() : nullptr) path->ResetStaticObstacles();
}

// In one-city mode or with an override set, StartGame replaces this value, so there it lasts until
// the next start at most.
void GameController::SetGameSpeed(float speed) { gameSpeed = speed; }

// Takes effect at the next StartGame, not in the run under way. Zero switches the override off.
void GameController::SetGameSpeedOverride(float speed) { gameSpeedOverride = speed; }
