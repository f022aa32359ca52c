// One screen at a time on the real main scene: every menu screen is a modal that blocks what lies
// behind it, the HUD is on show only during a level, and the menus work with the keyboard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextFit.h"
#include "engine/ui/UiBuild.h"
#include "online/CurrencyStoreGUI.h"
#include "runway/PlayerController.h"
#include "tests/support/GameFixture.h"
#include "ui/DebugMenuGUI.h"
#include "ui/GameGUI.h"
#include "ui/GameOverGUI.h"
#include "ui/LeaderboardGUI.h"
#include "ui/LevelInfoGUI.h"
#include "ui/LevelSelectGUI.h"
#include "ui/LocationCompletedGUI.h"
#include "ui/MainMenuGUI.h"
#include "ui/PopupWindowGUI.h"
#include "ui/SettingsGUI.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

using Loc = GameController::Locations;

// Ties a screen's root to the backdrop its Modal must carry. The name serves to tell the failures
// of the loop apart.
struct Screen {
    const char* name;
    eng::Object* root;
    eng::ModalBackdrop backdrop;
};

struct ModalWorld {
    GameFixture fx;
    // Both preferences are stored before the first frame runs, so whatever start-up code runs in
    // these three steps finds them. Stored after the steps, they would come too late to choose the
    // first screen.
    ModalWorld() {
        fx.preferences().SetString("LastSaved", "3/4/2024 10:00:00 AM");
        fx.preferences().SetInt("DidCharSelect", 1);  // a returning player: the main menu first
        fx.Step(3);
    }
    const MainScene& ms() const { return fx.main(); }
    // The list is built anew from the scene's pointers on each call. The HUD is left out because
    // it is no modal, and popups because they are made at run time; HideAll deals with those by
    // type. The wardrobe alone expects Cover, the others Opaque.
    std::vector<Screen> Screens() const {
        using B = eng::ModalBackdrop;
        return {{"LoginMenu", ms().loginMenu, B::Opaque},
                {"CharacterSelect", ms().charSelectMenu, B::Opaque},
                {"MainMenu", ms().mainMenu->gameObject(), B::Opaque},
                {"LevelSelect", ms().levelSelect->gameObject(), B::Opaque},
                {"Settings", ms().settings->gameObject(), B::Opaque},
                {"DebugMenu", ms().debugMenu->gameObject(), B::Opaque},
                {"Leaderboard", ms().leaderboard->gameObject(), B::Opaque},
                {"LevelInfo", ms().levelInfo->gameObject(), B::Opaque},
                {"GameOver", ms().gameOver->gameObject(), B::Opaque},
                {"LocationCompleted", ms().locationCompleted->gameObject(), B::Opaque},
                {"Wardrobe", ms().wardrobe->gameObject(), B::Cover},
                {"CoinStore", ms().store->gameObject(), B::Opaque}};
    }
    // Every screen off, and the popups answered (the fixture plays offline: "Offline" shows).
    void HideAll() {
        // Roots are switched off directly, while popups are closed through OnOK, the path of their
        // own button. A popup is removed at the end of a frame, so callers step once before they
        // rely on an empty screen.
        for (const Screen& s : Screens()) s.root->SetActive(false);
        for (PopupWindowGUI* popup : fx.scene().FindAllOfType<PopupWindowGUI>()) popup->OnOK();
    }
    // Press and release get a frame each, so the event system sees a finger go down and then come
    // up at the same point. Both injected before one step would not test that sequence.
    void Tap(eng::Vector2 at) {
        fx.input().InjectTouch(0, eng::TouchPhase::Began, at);
        fx.Step();
        fx.input().InjectTouch(0, eng::TouchPhase::Ended, at);
        fx.Step();
    }
    // The release is part of the call, so no key stays held and the same key can be pressed anew
    // by the next call.
    void Key(eng::Key k) {
        fx.input().InjectKey(k, true);
        fx.Step();
        fx.input().InjectKey(k, false);
        fx.Step();
    }
};

TEST(ModalScreens, OpeningAnyModalBlocksInputToWhatIsBehindIt) {
    ModalWorld w;
    // Something to press drawn under every screen: the first child of the main canvas, in a
    // corner no screen has a button in.
    eng::Object& probe = w.fx.scene().CreateObject("Probe", w.ms().canvas);
    // Index 0 puts the probe before its siblings in drawing order, so the screens on this canvas
    // lie over it and not under it.
    probe.SetSiblingIndex(0);
    probe.AddComponent<eng::RectTransform>()->Place(eng::Vector2(0.0f), eng::Vector2(0.0f), eng::Vector2(60.0f, 60.0f));
    probe.AddComponent<eng::Image>();
    int presses = 0;
    probe.AddComponent<eng::Button>()->onClick += [&] { ++presses; };
    // Touches are injected in screen pixels, while the 60 by 60 size is in canvas units. Reading
    // the centre back from the screen rectangle keeps the tap right if the canvas is scaled.
    const eng::Vector2 corner = eng::ScreenRectOf(probe).center();

    w.HideAll();
    w.fx.Step();
    w.Tap(corner);
    // This is the control: it proves the probe can be pressed at all. The count must then stay at
    // 1 to the end of the test, so a later 2 means a press went through a modal.
    EXPECT_EQ(presses, 1) << "no screen open: the probe is reached";
    for (const Screen& s : w.Screens()) {
        SCOPED_TRACE(s.name);
        w.HideAll();
        s.root->SetActive(true);
        w.fx.Step();
        const eng::Modal* modal = s.root->GetComponent<eng::Modal>();
        // The assertion must be fatal, because the next line reads through the pointer.
        ASSERT_TRUE(modal);
        EXPECT_EQ(modal->backdrop, s.backdrop);
        EXPECT_EQ(eng::Modal::Topmost(w.fx.scene()), modal);
        w.Tap(corner);
        EXPECT_EQ(presses, 1);
        // Being behind a modal and being on show are separate questions. A menu screen makes the
        // probe both blocked and hidden; the popup at the end of the test blocks the HUD but
        // leaves it on show.
        EXPECT_TRUE(eng::IsBehindModal(probe));
        EXPECT_FALSE(eng::IsOnShow(probe));
        EXPECT_FALSE(eng::IsOnShow(*w.ms().hud->gameObject()));
        s.root->SetActive(false);
    }

    // A popup over a level: it dims the HUD, which stays in view, and takes every press.
    w.HideAll();
    ASSERT_TRUE(w.fx.StartRun(Loc::LONDON, 0));
    w.fx.gc().DoPopup(PopupWindowGUI::PopupWindowMode::OK, "Offline", "You are playing offline.");
    w.fx.Step();
    EXPECT_EQ(eng::Modal::Topmost(w.fx.scene())->backdrop, eng::ModalBackdrop::Dim);
    EXPECT_TRUE(eng::IsOnShow(*w.ms().hud->gameObject()));
    EXPECT_TRUE(eng::IsBehindModal(*w.ms().hud->gameObject()));
    w.Tap(corner);
    // Every menu screen is off by now, so the popup alone is what keeps the count at 1.
    EXPECT_EQ(presses, 1);
}

// Follows the HUD through menu, level, game over and curtain. IsOnShow is the measure because the
// HUD object may stay active while a screen covers it.
TEST(ModalScreens, TheHudIsOnShowOnlyDuringALevel) {
    ModalWorld w;
    eng::Object& hud = *w.ms().hud->gameObject();
    // Without an open main menu the next check could pass for another reason, so its presence is a
    // precondition.
    ASSERT_TRUE(w.ms().mainMenu->object().activeInHierarchy());
    EXPECT_FALSE(eng::IsOnShow(hud)) << "the main menu";
    w.HideAll();

    ASSERT_TRUE(w.fx.StartRun(Loc::LONDON, 0));
    EXPECT_TRUE(hud.activeInHierarchy());
    EXPECT_TRUE(eng::IsOnShow(hud)) << "a level";
    EXPECT_FALSE(eng::Modal::AnyOpen(w.fx.scene()));
    for (const eng::Label* label : eng::LabelsOutsideTheirRect(w.fx.scene()))
        ADD_FAILURE() << "HUD text out of its box: " << label->object().name() << " \"" << label->text << "\"";

    // A lost run: the game-over screen covers the HUD though the HUD is still switched on.
    w.fx.gc().LoseGame();
    // The game-over screen need not appear at once, so the wait allows up to 600 steps and fails
    // if it is still inactive by then.
    ASSERT_TRUE(w.fx.StepUntil([&] { return w.ms().gameOver->object().activeInHierarchy(); }, 600));
    EXPECT_FALSE(eng::IsOnShow(hud)) << "game over";
    // The curtain of the next level covers it too.
    w.ms().gameOver->object().SetActive(false);
    w.fx.gc().ShowLevelInfo();
    w.fx.Step();
    ASSERT_TRUE(w.ms().levelInfo->object().activeInHierarchy());
    EXPECT_FALSE(eng::IsOnShow(hud)) << "the curtain";
}

TEST(ModalScreens, TheMainMenuWorksWithTheKeyboard) {
    ModalWorld w;
    // Clears the popup shown at the start as well as the screens. Left open, it would lie over the
    // menu and the keys would not be meant for the menu's buttons.
    w.HideAll();
    w.ms().mainMenu->object().SetActive(true);
    w.fx.Step();
    const eng::FocusNavigator& nav = w.fx.runtime().eventSystem().navigation();
    // With nothing focused yet, the first arrow does not move past a button but lands on the first
    // one.
    w.Key(eng::Key::DownArrow);
    ASSERT_TRUE(nav.focusedObject());
    EXPECT_EQ(nav.focusedObject()->name(), "PlayButton");
    // Down the column and round again: every choice of the menu in reading order.
    for (const char* name : {"WardrobeButton", "LeaderboardButton", "StoreButton", "SettingsButton", "QuitButton",
                             "PlayButton"}) {
        // Six presses from PlayButton: five reach the other buttons and the sixth wraps round to
        // PlayButton. The Return below depends on the loop ending there.
        w.Key(eng::Key::Tab);
        EXPECT_EQ(nav.focusedObject()->name(), name);
    }
    w.Key(eng::Key::Return);  // PLAY, through its click
    EXPECT_FALSE(w.ms().mainMenu->object().activeInHierarchy());
    EXPECT_TRUE(w.ms().levelSelect->object().activeInHierarchy());
    EXPECT_EQ(nav.focusedObject(), nullptr) << "the new screen starts without a focus";
    w.Key(eng::Key::Tab);
    ASSERT_TRUE(nav.focusedObject());
    EXPECT_EQ(nav.focusedObject()->name(), "LocationButton0");
    // Space presses the focused button just as Return did above, so both keys are covered on the
    // way from menu to curtain.
    w.Key(eng::Key::Space);
    EXPECT_TRUE(w.ms().levelInfo->object().activeInHierarchy()) << "London's curtain";
}

TEST(ModalScreens, DuringALevelTheKeysStayWithTheRunner) {
    ModalWorld w;
    w.HideAll();
    ASSERT_TRUE(w.fx.StartRun(Loc::LONDON, 0));
    const eng::FocusNavigator& nav = w.fx.runtime().eventSystem().navigation();
    for (eng::Key k : {eng::Key::Tab, eng::Key::DownArrow, eng::Key::Return}) w.Key(k);
    EXPECT_EQ(nav.focusedObject(), nullptr);
    // An empty order is a stronger result than a missing focus: no object is even a candidate, so
    // further keys could not find one.
    EXPECT_TRUE(nav.FocusOrder(w.fx.scene()).empty());
    EXPECT_TRUE(w.fx.runner().playing);
}

TEST(ModalScreens, TheWardrobeMarksTheSelectedCategoryTab) {
    ModalWorld w;
    WardrobeGUI& wardrobe = *w.ms().wardrobe;
    ASSERT_TRUE(wardrobe.categoryTabs);
    const eng::ui::TabGroup& tabs = *wardrobe.categoryTabs;
    // The size is checked fatally because the code below indexes the tabs, up to 3, and compares
    // them by position.
    ASSERT_EQ(tabs.tabs.size(), WardrobeGUI::kCategoryCount);
    const eng::ui::Palette palette = tabs.palette;
    auto fill = [&](size_t i) { return tabs.tabs[i]->object().GetComponent<eng::Image>()->color; };
    EXPECT_EQ(tabs.selected(), 0) << "HEAD, the first category";
    // The category is changed from code, not by a tap on a tab, so the marking must follow the
    // wardrobe's state and not just a click.
    wardrobe.ChangeCategory(WardrobeGUI::Category::FEET);
    EXPECT_EQ(tabs.selected(), 3);
    for (size_t i = 0; i < tabs.tabs.size(); ++i) {
        SCOPED_TRACE(i);
        // Tab 3 must have the selected colour and a bold caption, tabs 0 to 2 the plain look.
        // Index 0 matters most: it was selected before, so it shows that the old mark is taken
        // away.
        EXPECT_EQ(fill(i), i == 3 ? palette.selected : palette.tab);
        EXPECT_EQ(eng::ui::CaptionOf(*tabs.tabs[i])->bold, i == 3);
    }
}

}  // namespace
