// One screen at a time: a modal takes every pointer that nothing inside it or drawn above it
// takes, an Opaque or Cover one hides what is drawn before it, and a Dim one leaves it in view.

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Modal.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace eng;
using uitest::UiWorld;

TEST(Modal, OpeningAnyModalBlocksInputToWhatIsBehindIt) {
    for (ModalBackdrop backdrop : {ModalBackdrop::Dim, ModalBackdrop::Opaque, ModalBackdrop::Cover}) {
        SCOPED_TRACE(ToString(backdrop));
        UiWorld w;
        int behind = 0, inside = 0, above = 0;
        Button& menuButton = w.AddButton("MenuButton", nullptr, 100, 100, 100, 100, &behind);
        Object& hud = w.Box("HUD", nullptr, 0, 900, 1000, 100);
        hud.AddComponent<Image>();
        Modal& modal = w.AddModal("Popup", backdrop);
        modal.object().SetActive(false);
        // Its own button sits away from the one behind; a later sibling is drawn above it.
        w.AddButton("OK", &modal.object(), 500, 500, 100, 100, &inside);
        w.AddButton("Toast", nullptr, 800, 100, 100, 100, &above);
        w.Step();

        w.TapOn(menuButton.object());
        EXPECT_EQ(behind, 1) << "no modal open yet";
        EXPECT_TRUE(IsOnShow(hud));

        modal.object().SetActive(true);
        EXPECT_EQ(Modal::Topmost(w.scene), &modal);
        w.TapOn(menuButton.object());
        w.Tap(Vector2(950.0f, 950.0f));  // over the HUD
        EXPECT_EQ(behind, 1) << "the press lands on the modal";
        EXPECT_EQ(w.events.Raycast(Vector2(150.0f, 150.0f)), &modal.object());
        EXPECT_TRUE(IsBehindModal(menuButton.object()));
        EXPECT_TRUE(IsBehindModal(hud));
        w.Tap(Vector2(550.0f, 550.0f));
        EXPECT_EQ(inside, 1) << "its own buttons work";
        w.Tap(Vector2(850.0f, 150.0f));
        EXPECT_EQ(above, 1) << "what is drawn above it works";
        // Dim leaves the screen behind in view; Opaque and Cover hide it.
        EXPECT_EQ(IsOnShow(hud), backdrop == ModalBackdrop::Dim);
        EXPECT_EQ(IsOnShow(menuButton.object()), backdrop == ModalBackdrop::Dim);
        EXPECT_TRUE(IsOnShow(modal.object()));

        modal.object().SetActive(false);
        w.TapOn(menuButton.object());
        EXPECT_EQ(behind, 2) << "closed, it blocks nothing";
        EXPECT_TRUE(IsOnShow(hud));
        EXPECT_FALSE(Modal::AnyOpen(w.scene));
    }
}

TEST(Modal, TheLaterModalIsOnTopAndTheCanvasOrderCounts) {
    UiWorld w;
    int first = 0, second = 0, overlay = 0;
    Modal& menu = w.AddModal("Menu", ModalBackdrop::Opaque);
    Button& menuButton = w.AddButton("Play", &menu.object(), 100, 100, 100, 100, &first);
    Modal& popup = w.AddModal("Popup", ModalBackdrop::Dim);
    Button& popupButton = w.AddButton("OK", &popup.object(), 500, 500, 100, 100, &second);
    // A canvas sorted above the main one is drawn over both modals.
    Object* top = w.AddCanvas("TopCanvas", 5);
    Button& overlayButton = w.AddButton("Close", top, 800, 800, 100, 100, &overlay);
    w.Step();

    EXPECT_EQ(Modal::OpenModals(w.scene), (std::vector<Modal*>{&menu, &popup}));
    EXPECT_EQ(Modal::TopmostHiding(w.scene), &menu);
    w.TapOn(menuButton.object());
    w.TapOn(popupButton.object());
    w.TapOn(overlayButton.object());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(overlay, 1);
    EXPECT_TRUE(IsOnShow(menuButton.object())) << "a popup only dims the menu";

    // A modal on a canvas sorted below: the main canvas's popup is over it whatever the order
    // of creation.
    Object* low = w.AddCanvas("LowCanvas", -3);
    Modal& under = w.AddModal("Under", ModalBackdrop::Opaque, low);
    w.Step();
    EXPECT_EQ(Modal::Topmost(w.scene), &popup);
    EXPECT_EQ(Modal::TopmostHiding(w.scene), &menu);
    EXPECT_TRUE(PaintsBefore(under.object(), menu.object()));
    EXPECT_FALSE(PaintsBefore(menu.object(), under.object()));
    EXPECT_TRUE(PaintsBefore(*w.canvas, menuButton.object())) << "an ancestor first";
}

TEST(Modal, AModalDestroyedThisFrameAndACopiedOneFollowTheRule) {
    UiWorld w;
    int behind = 0;
    Button& button = w.AddButton("Button", nullptr, 100, 100, 100, 100, &behind);
    Object& popupTemplate = w.scene.CreateTemplate("PopupTemplate");
    popupTemplate.AddComponent<RectTransform>()->Stretch();
    popupTemplate.AddComponent<Modal>()->backdrop = ModalBackdrop::Dim;
    w.Step();
    EXPECT_FALSE(Modal::AnyOpen(w.scene)) << "a template is never open";

    Object& copy = w.scene.Instantiate(popupTemplate, w.canvas);
    EXPECT_TRUE(Modal::AnyOpen(w.scene));
    w.TapOn(button.object());
    EXPECT_EQ(behind, 0);

    // Closed by its button: from that moment on it takes nothing, though it goes at the frame's end.
    w.scene.Destroy(&copy);
    EXPECT_FALSE(Modal::AnyOpen(w.scene));
    EXPECT_EQ(w.events.Raycast(ScreenRectOf(button.object()).center()), &button.object());
    w.TapOn(button.object());
    EXPECT_EQ(behind, 1);
}

TEST(Modal, TheHudIsHiddenOnMenuScreensAndShownDuringALevel) {
    UiWorld w;
    // The in-level layer first, every menu screen after it: the game's canvas order.
    Object& hud = w.Box("HUD", nullptr, 0, 800, 1000, 200);
    hud.AddComponent<Image>();
    Label& score = *w.Box("ScoreText", &hud, 0, 0, 400, 100).AddComponent<Label>();
    score.text = "1,200";
    Modal& mainMenu = w.AddModal("MainMenu", ModalBackdrop::Opaque);
    Modal& wardrobe = w.AddModal("Wardrobe", ModalBackdrop::Cover);
    Modal& gameOver = w.AddModal("GameOver", ModalBackdrop::Opaque);
    for (Modal* m : {&mainMenu, &wardrobe, &gameOver}) m->object().SetActive(false);
    w.Step();
    struct Case {
        const char* screen;
        Modal* open;
        bool hudShown;
    };
    for (const Case& c : {Case{"a level", nullptr, true}, Case{"the main menu", &mainMenu, false},
                          Case{"the wardrobe", &wardrobe, false}, Case{"game over", &gameOver, false}}) {
        SCOPED_TRACE(c.screen);
        if (c.open) c.open->object().SetActive(true);
        EXPECT_EQ(IsOnShow(hud), c.hudShown);
        EXPECT_EQ(IsOnShow(score.object()), c.hudShown);
        if (c.open) c.open->object().SetActive(false);
    }
}
