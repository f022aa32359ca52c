/*
 * Makes popups through GameController::DoPopup in a small hand-built scene and checks what they
 * show, how they answer and when they go. PopupWorld owns the scene, input and event system; a tap
 * is injected as touch phases with a frame after each, reaches a popup button through the event
 * system, and comes back as a bool through the callback. Tests find live popups among the canvas's
 * children, where the last one is on top. Since a closed popup leaves at the end of a frame, a
 * check that it is gone has to follow a step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/GameController.h"
#include "ui/PopupWindowGUI.h"

namespace {

using Mode = PopupWindowGUI::PopupWindowMode;

// A phone-shaped screen, the main canvas, the popup template, and a game controller that never
// runs (its object is inactive) but makes the popups.
struct PopupWorld {
    // The order of these three members matters: input is built from the scene, and the event
    // system from both. Members are constructed in this order and destroyed in reverse, so neither
    // outlives what it refers to.
    eng::Scene scene;
    eng::Input input{scene};
    eng::EventSystem events{scene, input};
    eng::Object* canvas = nullptr;
    GameController* game = nullptr;
    // Answers in the order they arrive, from every popup that was given Record(). Its size
    // therefore shows double answers as well as missing ones.
    std::vector<bool> answers;

    PopupWorld() {
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        input.SetScreenSize(1080, 1920);
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        // Keeps canvas units equal to pixels, so a test can place a 200 by 200 button at the
        // corner and tap its middle at 100, 100.
        canvas->AddComponent<eng::CanvasScaler>()->uiScaleMode = eng::ScaleMode::ConstantPixelSize;
        eng::Object& hub = scene.CreateObject("Game");
        // The object is made inactive before the controller is added, so the controller has no
        // active moment in which it could start.
        hub.SetActive(false);
        game = hub.AddComponent<GameController>();
        game->mainCanvas = eng::Ref<eng::Object>(canvas);
        game->popupTemplate = eng::Ref<eng::Object>(&PopupWindowGUI::CreateTemplate(scene));
    }

    // The callback holds a pointer to this world, so it must not be called after the world is
    // gone. One world may hand it to several popups.
    GameController::PopupCallback Record() {
        return [this](bool answer) { answers.push_back(answer); };
    }
    // Popups on the canvas, bottom first.
    std::vector<PopupWindowGUI*> Popups() const {
        // Looks at direct children and skips those without a PopupWindowGUI, such as the menu
        // button one test puts on the same canvas.
        std::vector<PopupWindowGUI*> out;
        for (const auto& child : canvas->children())
            if (auto* p = child->GetComponent<PopupWindowGUI>()) out.push_back(p);
        return out;
    }
    PopupWindowGUI* Top() const {
        auto all = Popups();
        return all.empty() ? nullptr : all.back();
    }
    // A missing part is reported as a failure, and the point returned is -1, -1, outside the
    // screen, so the tap that follows hits no button by accident.
    static eng::Vector2 CenterOf(const PopupWindowGUI& popup, const char* name) {
        eng::Object* o = popup.object().FindDescendant(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? eng::ScreenRectOf(*o).center() : eng::Vector2(-1.0f);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step();
    }
    // A finger goes down and up at one point, as a player taps.
    void Tap(eng::Vector2 at, int finger = 0) {
        input.InjectTouch(finger, eng::TouchPhase::Began, at);
        Step();
        input.InjectTouch(finger, eng::TouchPhase::Ended, at);
        Step();
    }
    void TapButton(const char* name) {
        PopupWindowGUI* top = Top();
        // A fatal assertion returns from this helper alone; the calling test goes on to its own
        // checks.
        ASSERT_NE(top, nullptr);
        Tap(CenterOf(*top, name));
    }
};

}  // namespace

TEST(Popup, ShowsTheRowsOfItsModeAndTheTexts) {
    struct Case {
        Mode mode;
        bool okRow, yesNoRow;
    };
    // The third case casts 7, a value the other cases do not use, to the mode. It must fall back
    // to the OK row, so even an unknown mode leaves the player a button to close with.
    for (const Case& c : {Case{Mode::OK, true, false}, Case{Mode::YESNO, false, true},
                          Case{static_cast<Mode>(7), true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PopupWorld w;
        w.game->DoPopup(c.mode, "Locked", "Complete all levels\nfrom previous locations.");
        ASSERT_EQ(w.Popups().size(), 1u);
        const PopupWindowGUI& p = *w.Top();
        EXPECT_EQ(p.panelOK->activeSelf(), c.okRow);
        EXPECT_EQ(p.panelYesNo->activeSelf(), c.yesNoRow);
        EXPECT_EQ(p.titleText->text, "Locked");
        EXPECT_EQ(p.messageText->text, "Complete all levels\nfrom previous locations.");
        // The copy's own parts, not the template's.
        EXPECT_TRUE(p.titleText->gameObject()->IsChildOf(&p.object()));
        EXPECT_TRUE(p.panelOK->IsChildOf(&p.object()));
    }
}

TEST(Popup, EachButtonAnswersOnceAndCloses) {
    struct Case {
        Mode mode;
        const char* button;
        bool answer;
    };
    for (const Case& c : {Case{Mode::OK, "OKButton", true}, Case{Mode::YESNO, "YesButton", true},
                          Case{Mode::YESNO, "NoButton", false}}) {
        SCOPED_TRACE(c.button);
        PopupWorld w;
        w.game->DoPopup(c.mode, "Title", "Message", w.Record());
        w.Step();
        EXPECT_TRUE(w.answers.empty());
        w.TapButton(c.button);
        EXPECT_EQ(w.answers, std::vector<bool>{c.answer});
        EXPECT_TRUE(w.Popups().empty());
        // Three more frames give a late or repeated answer the chance to appear; the count must
        // still be 1.
        w.Step(3);
        EXPECT_EQ(w.answers.size(), 1u);
    }
}

TEST(Popup, TwoStackUpAndTheTopOneAnswersFirst) {
    PopupWorld w;
    std::vector<std::string> order;
    w.game->DoPopup(Mode::OK, "First", "", [&](bool) { order.push_back("First"); });
    w.game->DoPopup(Mode::YESNO, "Second", "", [&](bool yes) { order.push_back(yes ? "Second yes" : "Second no"); });
    ASSERT_EQ(w.Popups().size(), 2u);
    EXPECT_EQ(w.Top()->titleText->text, "Second");

    // The OK button of the first lies under the second: the press reaches only the top window.
    const eng::Vector2 firstOK = PopupWorld::CenterOf(*w.Popups()[0], "OKButton");
    w.Tap(firstOK);
    EXPECT_TRUE(order.empty());
    ASSERT_EQ(w.Popups().size(), 2u);

    w.TapButton("NoButton");
    EXPECT_EQ(order, std::vector<std::string>{"Second no"});
    ASSERT_EQ(w.Popups().size(), 1u);
    EXPECT_EQ(w.Top()->titleText->text, "First");

    w.TapButton("OKButton");
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(order, (std::vector<std::string>{"Second no", "First"}));
    EXPECT_TRUE(w.Popups().empty());
}

TEST(Popup, WithoutACallbackItClosesSilently) {
    PopupWorld w;
    // The capture starts before DoPopup, so a message from making the popup would count as well as
    // one from closing it.
    eng::ScopedLogCapture log;
    w.game->DoPopup(Mode::YESNO, "Title", "Message");
    w.TapButton("YesButton");
    EXPECT_TRUE(w.Popups().empty());
    EXPECT_TRUE(log->Texts().empty());
}

TEST(Popup, ASecondPressBeforeItIsRemovedDoesNotAnswerAgain) {
    PopupWorld w;
    w.game->DoPopup(Mode::OK, "Title", "Message", w.Record());
    // The window only goes at the end of the frame; a click from code can still reach it.
    eng::Button* ok = w.Top()->object().FindDescendant("OKButton")->GetComponent<eng::Button>();
    // Both clicks happen with no step between them. The button accepts the second too and returns
    // true, so it is the popup that must remember it has answered.
    EXPECT_TRUE(ok->Click());
    EXPECT_TRUE(ok->Click());
    w.Step();
    EXPECT_EQ(w.answers, std::vector<bool>{true});
    EXPECT_TRUE(w.Popups().empty());
}

TEST(Popup, BlocksTheScreenBehindIt) {
    PopupWorld w;
    eng::Object& behind = w.scene.CreateObject("MenuButton", w.canvas);
    behind.AddComponent<eng::RectTransform>()->Place(eng::Vector2(0.0f), eng::Vector2(0.0f), eng::Vector2(200.0f, 200.0f));
    behind.AddComponent<eng::Image>();
    int clicks = 0;
    behind.AddComponent<eng::Button>()->onClick += [&] { ++clicks; };

    w.game->DoPopup(Mode::OK, "Title", "Message");
    w.Tap(eng::Vector2(100.0f, 100.0f));
    EXPECT_EQ(clicks, 0);
    w.TapButton("OKButton");
    // The same tap that was blocked now counts. This shows that the earlier 0 came from the popup
    // and not from a button that could not be hit.
    w.Tap(eng::Vector2(100.0f, 100.0f));
    EXPECT_EQ(clicks, 1);
}

TEST(Popup, AnAnswerMayOpenTheNextPopup) {
    PopupWorld w;
    w.game->DoPopup(Mode::YESNO, "Not Enough Coinz", "Would you like to visit the Coinz store?", [&](bool yes) {
        // The second popup is made inside the first one's callback, while the first is closing.
        // Closing must remove just the first; the new one has to survive the same frame. The outer
        // answer is not recorded, so the single true comes from the second popup.
        if (yes) w.game->DoPopup(Mode::OK, "Coinz", "Opening the store", w.Record());
    });
    w.TapButton("YesButton");
    ASSERT_EQ(w.Popups().size(), 1u);
    EXPECT_EQ(w.Top()->titleText->text, "Coinz");
    w.TapButton("OKButton");
    EXPECT_EQ(w.answers, std::vector<bool>{true});
    EXPECT_TRUE(w.Popups().empty());
}

TEST(Popup, DebugPopupShowsAndCallsNothing) {
    PopupWorld w;
    const size_t before = w.canvas->childCount();
    for (Mode mode : {Mode::OK, Mode::YESNO}) {
        // Both modes are given a callback, so an answer sent without a window would show up in the
        // list; the unchanged child count rules out a window.
        w.game->DoDebugPopup(mode, "PlayFab Error", "report", w.Record());
        w.Step(2);
    }
    EXPECT_EQ(w.canvas->childCount(), before);
    EXPECT_TRUE(w.answers.empty());
}

TEST(Popup, MissingPartsAreReportedNotShown) {
    {
        PopupWorld w;
        w.game->popupTemplate = nullptr;
        eng::ScopedLogCapture log;
        w.game->DoPopup(Mode::OK, "Offline", "You are playing offline.", w.Record());
        EXPECT_TRUE(log->Contains("DoPopup: no popup template; popup \"Offline\" not shown"));
        // No step is needed here: without a template there is nothing to copy, so the canvas must
        // still be empty straight after the call.
        EXPECT_EQ(w.canvas->childCount(), 0u);
    }
    {
        PopupWorld w;
        w.game->popupTemplate = eng::Ref<eng::Object>(&w.scene.CreateTemplate("NotAPopup"));
        eng::ScopedLogCapture log;
        w.game->DoPopup(Mode::OK, "Offline", "", w.Record());
        EXPECT_TRUE(log->Contains("DoPopup: the popup template has no PopupWindowGUI; popup \"Offline\" not shown"));
        // Here a template exists, so a copy may have been made before the missing component is
        // noticed. The step lets such a copy be removed at the end of the frame.
        w.Step();
        EXPECT_EQ(w.canvas->childCount(), 0u);
    }
}
