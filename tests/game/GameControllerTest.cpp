// The game controller's start-up, resolution check, character select and predicates, in the
// real main scene.

#include <gtest/gtest.h>

#include "engine/core/DateTime.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/SaveGame.h"
#include "online/PlayFabWrappers.h"
#include "tests/support/GameFixture.h"
#include "ui/LevelSelectGUI.h"
#include "ui/MainMenuGUI.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

using Loc = GameController::Locations;

// Pairs the five outfit entries with their slot codes in index order, so entry 0 goes to HD and
// entry 4 to FC. The result can be compared directly with playerData.wearing.
WornItems Worn(const WardrobeGUI::Outfit& o) {
    return {{"HD", o[0]}, {"TP", o[1]}, {"BT", o[2]}, {"FT", o[3]}, {"FC", o[4]}};
}

}  // namespace

TEST(GameControllerStartup, AnEmptyStoreOpensCharacterSelectWithTheDefaults) {
    GameFixture fx;
    GameController& gc = fx.gc();
    // Written before the first Step, in which start-up runs. Without these non-default values the
    // checks below for -1 and false would also pass if start-up left the fields alone.
    gc.playerData.lastLocationCompleted = 3;  // start-up resets these
    gc.playerData.worldTourUnlocked = true;
    fx.Step();
    EXPECT_TRUE(fx.main().charSelectMenu->activeSelf());
    EXPECT_FALSE(fx.main().mainMenu->object().activeSelf());
    EXPECT_EQ(gc.playerData.wearing, Worn(fx.main().wardrobe->defaultItems));
    EXPECT_EQ(gc.playerData.wearing.size(), 5u);
    EXPECT_EQ(gc.playerData.lastLocationCompleted, -1);
    EXPECT_FALSE(gc.playerData.worldTourUnlocked);
    for (const auto& when : gc.playerData.locationCompletedDateTime) EXPECT_EQ(when, eng::DateTime(1970, 1, 1));
    EXPECT_TRUE(gc.storeContents.empty());
    EXPECT_EQ(gc.gameState, GameState::Menu);
    EXPECT_TRUE(gc.mainCanvas->activeSelf());
}

TEST(GameControllerStartup, AfterACompletedCharacterSelectTheMainMenuOpens) {
    // Owned here and lent to both fixtures as a raw pointer, so it has to outlive them. The inner
    // scope ends the first game before the second starts, and the store is the one thing passed
    // between them.
    auto store = eng::PreferenceStore::OpenInMemory();
    {
        GameFixtureOptions first;
        first.preferences = store.get();
        GameFixture fx(first);
        fx.Step();
        fx.gc().CharacterSelectButtonPressed(0);
        fx.main().saveGame->Save(true, false, true);
    }
    GameFixtureOptions second;
    second.preferences = store.get();
    GameFixture fx(second);
    fx.Step();
    EXPECT_TRUE(fx.gc().didCharSelect);
    EXPECT_TRUE(fx.main().mainMenu->object().activeSelf());
    EXPECT_FALSE(fx.main().charSelectMenu->activeSelf());
}

// A count of 0 would leave an answer from the back end unheard and a count of 2 would handle it
// twice, so each event must have exactly one subscriber after start-up.
TEST(GameControllerStartup, EveryBackEndHandlerIsSubscribedOnce) {
    GameFixture fx;
    fx.Step();
    PlayFabWrappers& pf = *fx.main().playfab;
    EXPECT_EQ(pf.onLoginSuccess.Count(), 1u);
    EXPECT_EQ(pf.onLoginFailure.Count(), 1u);
    EXPECT_EQ(pf.onGotTitleData.Count(), 1u);
    EXPECT_EQ(pf.onGotTitleDataError.Count(), 1u);
    EXPECT_EQ(pf.onGotPlayerProfile.Count(), 1u);
    EXPECT_EQ(pf.onGotAccountInfo.Count(), 1u);
    EXPECT_EQ(pf.onGotFacebookInfo.Count(), 1u);
    EXPECT_EQ(pf.onGotUserData.Count(), 1u);
    EXPECT_EQ(pf.onGotUserDataError.Count(), 1u);
    EXPECT_EQ(pf.onGotStatistics.Count(), 1u);
    EXPECT_EQ(pf.onGotCatalogItems.Count(), 1u);
    EXPECT_EQ(pf.onGotStoreItems.Count(), 1u);
    EXPECT_EQ(pf.modifyVirtualCurrencyResult.Count(), 1u);
    EXPECT_EQ(pf.onUserInventoryResult.Count(), 1u);
    EXPECT_EQ(pf.onUserInventoryError.Count(), 1u);
    EXPECT_EQ(pf.onPurchaseItemResult.Count(), 1u);
    EXPECT_EQ(pf.onPurchaseItemError.Count(), 1u);
    EXPECT_EQ(pf.onRewardedVideoAdSuccess.Count(), 1u);
    fx.Step(10);
    EXPECT_EQ(pf.onLoginSuccess.Count(), 1u);  // start-up runs once
}

TEST(GameControllerResCheck, AspectAtTheThresholdIsTall) {
    GameFixture fx;
    fx.Step();
    GameController& gc = fx.gc();
    // Two different values tell from the scaler which mode was applied. Both are exact in binary,
    // so the float comparison below can use EXPECT_EQ.
    gc.scalerMatchTall = 0.25f;
    gc.scalerMatchShort = 0.75f;
    auto* scaler = fx.main().canvas->GetComponent<eng::CanvasScaler>();
    struct Case {
        int w, h;
        bool tall;
    };
    // The mode follows from width divided by height, with 0.5 itself counted as tall: 500/1000 =
    // 0.5 and 499/1000 = 0.499 are tall, 501/1000 = 0.501 and 540/960 = 0.5625 are short, and
    // 1080/2340 is about 0.46, so tall.
    const Case cases[] = {{500, 1000, true}, {499, 1000, true}, {501, 1000, false}, {540, 960, false}, {1080, 2340, true}};
    for (const Case& c : cases) {
        // Cleared for each case, or a mode line logged for an earlier size would satisfy the
        // check.
        fx.log().Clear();
        fx.input().SetScreenSize(c.w, c.h);
        gc.ResCheck();
        EXPECT_EQ(gc.tallRes, c.tall) << c.w << "x" << c.h;
        EXPECT_EQ(scaler->matchWidthOrHeight, c.tall ? 0.25f : 0.75f);
        EXPECT_TRUE(fx.log().Contains(c.tall ? "ResCheck: Tall mode" : "ResCheck: Short mode"));
        EXPECT_TRUE(fx.log().ContainsPart("ResCheck: aspectRation = "));
    }
    fx.input().SetScreenSize(500, 1000);
    fx.log().Clear();
    gc.ResCheck();
    EXPECT_EQ(fx.log().Texts().front(), "ResCheck: aspectRation = 0.5");
}

TEST(GameControllerCharacterSelect, PresetsReplaceTheOutfitAndAreSaved) {
    GameFixture fx;
    WardrobeGUI& wardrobe = *fx.main().wardrobe;
    // Five different ids, so an entry put in the wrong slot would show in the comparison. Button
    // numbers count from 0, so button 1 picks presetOutfit2.
    wardrobe.presetOutfit2 = {"CH_HD_A", "CH_TP_B", "CH_BT_C", "CH_FT_D", "CH_FC_E"};
    fx.Step();
    const size_t before = fx.preferences().Count();
    fx.gc().CharacterSelectButtonPressed(1);
    EXPECT_TRUE(fx.gc().didCharSelect);
    EXPECT_EQ(fx.gc().playerData.wearing, Worn(wardrobe.presetOutfit2));
    EXPECT_TRUE(fx.main().levelSelect->object().activeSelf());
    EXPECT_GT(fx.preferences().Count(), before);
}

TEST(GameControllerCharacterSelect, ButtonThreeOpensTheWardrobeAndSavesNothing) {
    GameFixture fx;
    fx.Step();
    // A copy, since the press works on the same playerData and a reference would compare the
    // outfit with itself.
    const WornItems worn = fx.gc().playerData.wearing;
    const size_t before = fx.preferences().Count();
    fx.gc().CharacterSelectButtonPressed(3);
    EXPECT_TRUE(fx.gc().didCharSelect);
    EXPECT_EQ(fx.gc().playerData.wearing, worn);
    EXPECT_FALSE(fx.main().levelSelect->object().activeSelf());
    EXPECT_EQ(fx.preferences().Count(), before);
}

TEST(GameControllerCharacterSelect, MinusOneKeepsTheOutfitShowsLevelSelectAndSaves) {
    GameFixture fx;
    fx.Step();
    const WornItems worn = fx.gc().playerData.wearing;
    const size_t before = fx.preferences().Count();
    // Unlike button 3, -1 goes straight on to level select and saves, though both leave the outfit
    // as it was.
    fx.gc().CharacterSelectButtonPressed(-1);
    EXPECT_TRUE(fx.gc().didCharSelect);
    EXPECT_EQ(fx.gc().playerData.wearing, worn);
    EXPECT_TRUE(fx.main().levelSelect->object().activeSelf());
    EXPECT_GT(fx.preferences().Count(), before);
}

TEST(GameControllerCharacterSelect, TheScreensButtonsHideItAndChoose) {
    GameFixture fx;
    fx.Step();
    eng::Object* button = fx.main().charSelectMenu->FindDescendant("Character2");
    ASSERT_TRUE(button);
    // Goes through the button's own listeners rather than calling the controller, so it also
    // covers the hiding of the screen. Character2 is the third choice, counted from 0, hence
    // presetOutfit3.
    ASSERT_TRUE(button->GetComponent<eng::Button>()->Click());
    EXPECT_FALSE(fx.main().charSelectMenu->activeSelf());
    EXPECT_EQ(fx.gc().playerData.wearing, Worn(fx.main().wardrobe->presetOutfit3));
    EXPECT_TRUE(fx.main().levelSelect->object().activeSelf());
}

TEST(GameControllerNavigation, LoginMenuLeadsToCharacterSelect) {
    GameFixture fx;
    fx.Step();
    // Start-up with an empty store has already opened character select, so the menus are put by
    // hand into the state that the button press has to change.
    fx.main().loginMenu->SetActive(true);
    fx.main().charSelectMenu->SetActive(false);
    fx.gc().LoginMenuButtonPressed(7);
    EXPECT_FALSE(fx.main().loginMenu->activeSelf());
    EXPECT_TRUE(fx.main().charSelectMenu->activeSelf());
}

TEST(GameControllerPredicates, LevelAndAccountQuestions) {
    GameFixture fx;
    GameController& gc = fx.gc();
    struct Case {
        Loc loc;
        int level;
        bool london0, catchTutorial;
    };
    // Both location and level matter: London answers yes at level 0 to one question and at level 2
    // to the other, while Paris at the same levels answers no to both.
    const Case cases[] = {{Loc::LONDON, 0, true, false}, {Loc::LONDON, 2, false, true}, {Loc::LONDON, 1, false, false},
                          {Loc::PARIS, 0, false, false}, {Loc::PARIS, 2, false, false}};
    for (const Case& c : cases) {
        gc.curLocation = c.loc;
        gc.curLevel = c.level;
        EXPECT_EQ(gc.IsLondon0(), c.london0);
        EXPECT_EQ(gc.IsTutorialLondon0(), c.london0);
        EXPECT_EQ(gc.IsCatchableTutorialLevel(), c.catchTutorial);
    }
    EXPECT_FALSE(gc.IsQualifiedForLeaderboard());
    EXPECT_TRUE(gc.HasNoDisplayNameOrLinkedAccounts());
    // The linked account and the display name are set one at a time, with the first taken back, to
    // show that either alone makes the answer false.
    gc.playerData.hasGoogleLinked = true;
    EXPECT_FALSE(gc.HasNoDisplayNameOrLinkedAccounts());
    gc.playerData.hasGoogleLinked = false;
    gc.playerData.displayName = "Kate";
    EXPECT_TRUE(gc.IsQualifiedForLeaderboard());
    EXPECT_FALSE(gc.HasNoDisplayNameOrLinkedAccounts());
}

TEST(GameControllerFocus, AFocusOrPauseReportAfterTheSceneIsGoneIsHarmless) {
    eng::Device device;  // outlives the game, as the program's device does
    {
        GameFixtureOptions options;
        options.device = &device;
        GameFixture fx(options);
        fx.Step();
        EXPECT_EQ(device.onFocusChanged.Count(), 1u);
        EXPECT_EQ(device.onPauseChanged.Count(), 1u);
        device.SetFocused(true);
        device.SetFocused(false);
        device.SetPaused(true);
    }
    // Runs after the fixture is destroyed. A subscription still pointing at the destroyed
    // controller would be called by these two lines, so getting past them is the result and no
    // expectation follows.
    device.SetFocused(true);
    device.SetPaused(false);
}
