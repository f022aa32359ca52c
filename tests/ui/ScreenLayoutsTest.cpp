// Every screen of the game at every window shape from a small phone to a wide desktop, headless:
// its texts in their boxes, everything inside the window, no button on top of another, the HUD
// only during a level, and the parts that move to the side on a wide screen where they belong.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "online/CurrencyStoreGUI.h"
#include "runway/PlayerController.h"
#include "runway/PoseScreen.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ScreenChecks.h"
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
using Mode = GameController::GameMode;

// Window size in pixels, width first.
struct Shape {
    int w, h;
};
std::string Name(const Shape& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// Offline, a returning player: the game as it starts on a window of that shape.
struct ShapeWorld {
    GameFixture fx;
    // The size has to reach the fixture as it is constructed, because the scene is built for that
    // window. This is why it goes through Options and is not set in the body.
    explicit ShapeWorld(const Shape& shape) : fx(Options(shape)) {
        fx.preferences().SetString("LastSaved", "3/4/2024 10:00:00 AM");
        fx.preferences().SetInt("DidCharSelect", 1);
        fx.Step(3);
    }
    // Static because it runs in the initialiser of fx, before there is a fixture to use.
    static GameFixtureOptions Options(const Shape& shape) {
        GameFixtureOptions o;
        o.scene.screenWidth = shape.w;
        o.scene.screenHeight = shape.h;
        return o;
    }
    const MainScene& ms() const { return fx.main(); }
    // Also switches off the HUD and the pose screen, so a HUD seen later was switched on by the
    // case itself. The closing step lets the answered popups go before the next screen is shown.
    void HideAll() {
        for (eng::Object* s : {ms().loginMenu, ms().charSelectMenu, ms().mainMenu->gameObject(), ms().levelSelect->gameObject(),
                               ms().settings->gameObject(), ms().debugMenu->gameObject(), ms().leaderboard->gameObject(),
                               ms().levelInfo->gameObject(), ms().gameOver->gameObject(), ms().locationCompleted->gameObject(),
                               ms().wardrobe->gameObject(), ms().store->gameObject(), ms().hud->gameObject(), ms().poseScreen})
            s->SetActive(false);
        for (PopupWindowGUI* popup : fx.scene().FindAllOfType<PopupWindowGUI>()) popup->OnOK();
        fx.Step();
    }
};

// One way to bring a screen up. The function gets the world as an argument, so the same case can
// run at any window shape.
struct ScreenCase {
    const char* name;
    std::function<void(ShapeWorld&)> show;
    bool level = false;  // during a level: the HUD is on show
};

// Built once and shared by all shapes. Order matters for the menu cases, since they run one after
// another in the same world and keep what earlier ones changed.
const std::vector<ScreenCase>& Screens() {
    static const std::vector<ScreenCase> screens = {
        {"login", [](ShapeWorld& w) { w.ms().loginMenu->SetActive(true); }},
        {"character select", [](ShapeWorld& w) { w.ms().charSelectMenu->SetActive(true); }},
        {"main menu", [](ShapeWorld& w) { w.ms().mainMenu->object().SetActive(true); }},
        {"level select, fresh",
         [](ShapeWorld& w) {
             w.ms().levelSelect->Refresh();
             w.ms().levelSelect->object().SetActive(true);
         }},
        {"level select, all completed",
         [](ShapeWorld& w) {
             PlayerData& pd = w.fx.gc().playerData;
             // Everything unlocked and seven-digit numbers give the labels long texts to fit. The
             // data stays in the shared world, so the popup case after this one opens over the
             // same completed progress.
             pd.lastLocationCompleted = 3;
             pd.worldTourUnlocked = true;
             pd.bestWorldTourScore = 1234567;
             pd.coins = 1234567;
             w.fx.gc().dailiesEnabled = true;
             w.ms().levelSelect->Refresh();
             w.ms().levelSelect->object().SetActive(true);
         }},
        {"a popup over the level select",
         [](ShapeWorld& w) {
             w.ms().levelSelect->object().SetActive(true);
             w.fx.gc().DoPopup(PopupWindowGUI::PopupWindowMode::YESNO, "Not Enough Coinz", "Would you like to visit the Coinz store?");
         }},
        {"curtain",
         [](ShapeWorld& w) {
             // Mode, location and level are set by hand because no run has been started that would
             // have chosen them for the curtain.
             w.fx.gc().gameMode = Mode::ONECITY;
             w.fx.gc().curLocation = Loc::LONDON;
             w.fx.gc().curLevel = 0;
             w.fx.gc().ShowLevelInfo();
         }},
        {"wardrobe, offline", [](ShapeWorld& w) { w.ms().wardrobe->Open(eng::Ref<eng::Object>()); }},
        {"game over, every offer",
         [](ShapeWorld& w) {
             GameOverGUI& over = *w.ms().gameOver;
             over.UpdateGUI(1600, true, 1234567.0);
             over.object().SetActive(true);
             // The trigger follows the activation, so the animator is running when it arrives. The
             // 30 frames stepped by the test then let the buttons come in before they are
             // measured.
             over.menuAnimCtrl->SetTrigger("LoseGameBtns");
         }},
        {"location result",
         [](ShapeWorld& w) {
             LocationCompletedGUI& result = *w.ms().locationCompleted;
             result.Setup(Mode::ONECITY, 123456, 0, 1, true, 1500, true);
             result.object().SetActive(true);
         }},
        {"World Tour result",
         [](ShapeWorld& w) {
             LocationCompletedGUI& result = *w.ms().locationCompleted;
             // A fractional score and a seven-digit second value test the result texts with long
             // numbers, in the other game mode.
             result.Setup(Mode::WORLDTOUR, 1234567.5, 2345678, 0, false, 1500, false);
             result.object().SetActive(true);
         }},
        {"a level", [](ShapeWorld& w) { ASSERT_TRUE(w.fx.StartRun(Loc::LONDON, 1)); }, true},
        {"the pose",
         [](ShapeWorld& w) {
             // A failed assertion leaves this lambda only, so the pose is not opened, but the test
             // still goes on to measure the scene.
             ASSERT_TRUE(w.fx.StartRun(Loc::LONDON, 0));
             // The pattern must be in place before the pose screen opens, as the runner is given
             // no other here.
             w.fx.runner().gesturePatterns = LoadGesturePatterns({"london_1"});
             w.fx.runner().OpenPoseScreen();
         },
         true},
    };
    return screens;
}

// Nine shapes times thirteen cases give 117 layouts. Problems are added as non-fatal failures, so
// one run lists them for every shape and screen, each with both names.
TEST(ScreenLayouts, EveryScreenFitsEveryWindowFromASmallPhoneToAWideDesktop) {
    const Shape shapes[] = {{480, 800}, {540, 960}, {1080, 1920}, {1080, 2400}, {800, 800},
                            {1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1080}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(Name(shape));
        ShapeWorld menus(shape);
        for (const ScreenCase& screen : Screens()) {
            SCOPED_TRACE(screen.name);
            // A level starts from a game of its own; the menus share one.
            std::unique_ptr<ShapeWorld> own = screen.level ? std::make_unique<ShapeWorld>(shape) : nullptr;
            // Level cases use their own fresh world; for the others the pointer is null and the
            // shared one is taken.
            ShapeWorld& w = own ? *own : menus;
            w.HideAll();
            screen.show(w);
            // Layout is measured after 30 frames, so that animations and late layout passes do not
            // leave parts caught on their way.
            w.fx.Step(30);
            for (const std::string& problem : LayoutProblems(w.fx.scene())) ADD_FAILURE() << problem;
            // Works in both directions: the HUD must be seen in the two level cases and must be
            // hidden in all the others.
            EXPECT_EQ(eng::IsOnShow(*w.ms().hud->gameObject()), screen.level);
        }
    }
}

TEST(ScreenLayouts, AWideScreenPutsTheSummaryBesideTheOffersAndTheModelBesideTheList) {
    struct Case {
        Shape shape;
        bool sideBySide;
    };
    // The square window counts as narrow and 1024 by 768 as wide, so the switch has to fall
    // somewhere between a ratio of 1 and about 1.33.
    const Case cases[] = {{{540, 960}, false}, {{1024, 768}, true}, {{1280, 720}, true}, {{800, 800}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.shape));
        ShapeWorld w(c.shape);
        w.HideAll();
        w.ms().gameOver->object().SetActive(true);
        w.fx.Step(2);
        const eng::Rect summary = eng::ScreenRectOf(*w.ms().gameOver->object().FindDescendant("Summary"));
        const eng::Rect offers = eng::ScreenRectOf(*w.ms().gameOver->object().FindDescendant("Offers"));
        // Comparing with the flag tests the narrow shapes too: there the two must not stand side
        // by side.
        EXPECT_EQ(summary.max.x <= offers.min.x, c.sideBySide);
        // Screen y grows upwards, so the summary is above when its lower edge is no lower than the
        // upper edge of the offers.
        EXPECT_EQ(summary.min.y >= offers.max.y, !c.sideBySide) << "one above the other";

        w.HideAll();
        w.ms().wardrobe->Open(eng::Ref<eng::Object>());
        w.fx.Step(2);
        const eng::Rect list = eng::ScreenRectOf(*w.ms().wardrobe->object().FindDescendant("BottomPanel"));
        // The viewport holds fractions of the window: x and y are the start, z the width and w the
        // height.
        const eng::Vector4 view = w.fx.gc().dressingRoomCamera->viewportRect;
        if (c.sideBySide) {
            // Fractions become pixels by multiplying with the window width. For example, a view
            // from 0 with a width of 0.6 in a 1280 pixel window would need the list to start at
            // 768, give or take one pixel for rounding.
            EXPECT_NEAR(list.min.x, view.x + view.z * float(c.shape.w), 1.0f) << "the list starts where the model's view ends";
            EXPECT_FLOAT_EQ(view.w, 1.0f);
        } else {
            // Stacked, the list lies below the model, so its top edge must meet the bottom of the
            // view, which then takes the full width.
            EXPECT_NEAR(list.max.y, view.y * float(c.shape.h), 1.0f) << "the list ends where the model's view starts";
            EXPECT_FLOAT_EQ(view.z, 1.0f);
        }
        w.ms().wardrobe->Close();
    }
}

}  // namespace
