/*
 * Sends touches and mouse input through a scene and checks what the UI makes of them: clicks on
 * buttons, drags on an area, and a list scrolled by its content or its bar. The constructor of
 * each world lays out objects and subscribes to their events; a test then injects input and steps
 * the scene, since injected input takes effect in a step. The listeners fill counters and text
 * records, which the tests compare. Positions are pixels, with y growing upward from the
 * bottom-left corner.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scroll.h"

using namespace eng;

namespace {

// A 1000 x 1000 screen with one canvas at scale 1; rectangles are given in pixels.
struct UiWorld {
    // Members are built in the order they are declared: input needs the scene, and events needs
    // both, so these three must stay in this order.
    Scene scene;
    Input input{scene};
    EventSystem events{scene, input};
    Object* canvas = nullptr;

    UiWorld() {
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        input.SetScreenSize(1000, 1000);
        canvas = AddCanvas("Canvas", 0);
    }
    Object* AddCanvas(const char* name, int order) {
        Object& c = scene.CreateObject(name);
        c.AddComponent<Canvas>()->sortingOrder = order;
        c.AddComponent<CanvasScaler>()->uiScaleMode = ScaleMode::ConstantPixelSize;
        return &c;
    }
    // Anchors the object to its parent's bottom-left corner, so x and y place its own bottom-left
    // corner. A null parent means the first canvas. No graphic is added; Picture does that for
    // objects that a ray should hit.
    Object& Box(const char* name, Object* parent, float x, float y, float w, float h) {
        Object& o = scene.CreateObject(name, parent ? parent : canvas);
        o.AddComponent<RectTransform>()->Place({0, 0}, {x, y}, {w, h});
        return o;
    }
    Object& Picture(const char* name, Object* parent, float x, float y, float w, float h) {
        Object& o = Box(name, parent, x, y, w, h);
        o.AddComponent<Image>();
        return o;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) scene.Step();
    }
    // One call is one frame for finger 0: the event is queued and a single step delivers it. Tests
    // that need two events in one frame have to call InjectTouch themselves.
    void Touch(TouchPhase phase, Vector2 p) {
        input.InjectTouch(0, phase, p);
        Step();
    }
};

// The button covers 0 to 100 on both axes, which is what the press and release points in the cases
// are measured against. The listener holds this, so the world must not be moved or copied.
struct ClickWorld : UiWorld {
    Button* button = nullptr;
    int clicks = 0;
    ClickWorld() {
        Object& b = Picture("button", nullptr, 0, 0, 100, 100);
        button = b.AddComponent<Button>();
        button->onClick += [this] { ++clicks; };
    }
};

}  // namespace

TEST(EventSystemClicks, OnlyAReleaseOverTheSameInteractableButtonClicks) {
    struct Case {
        const char* name;
        // Runs after the world is built and before the press, and changes the one thing its case
        // is about.
        std::function<void(ClickWorld&)> setup;
        Vector2 press, release;
        int clicks;
    };
    const std::vector<Case> cases = {
        {"released inside", [](ClickWorld&) {}, {50, 50}, {60, 60}, 1},
        {"released outside", [](ClickWorld&) {}, {50, 50}, {500, 500}, 0},
        {"pressed outside, released inside", [](ClickWorld&) {}, {500, 500}, {50, 50}, 0},
        {"on the very edge", [](ClickWorld&) {}, {100, 100}, {100, 100}, 1},
        {"not interactable", [](ClickWorld& w) { w.button->interactable = false; }, {50, 50}, {50, 50}, 0},
        {"group not interactable",
         [](ClickWorld& w) { w.canvas->AddComponent<CanvasGroup>()->interactable = false; }, {50, 50}, {50, 50}, 0},
        {"inactive", [](ClickWorld& w) { w.button->object().SetActive(false); }, {50, 50}, {50, 50}, 0},
        {"disabled component", [](ClickWorld& w) { w.button->SetEnabled(false); }, {50, 50}, {50, 50}, 0},
        {"a child graphic passes the press up",
         [](ClickWorld& w) { w.Picture("icon", &w.button->object(), 10, 10, 20, 20); }, {15, 15}, {15, 15}, 1},
        {"a child outside the button still belongs to it",
         [](ClickWorld& w) { w.Picture("badge", &w.button->object(), 150, 0, 20, 20); }, {160, 10}, {160, 10}, 1},
        {"covered by a later sibling", [](ClickWorld& w) { w.Picture("cover", nullptr, 0, 0, 500, 500); }, {50, 50}, {50, 50}, 0},
        {"an earlier sibling lies below",
         [](ClickWorld& w) {
             // A new sibling lies on top of the earlier ones; index 0 moves this one beneath the
             // button, so the press reaches the button again.
             w.Picture("back", nullptr, 0, 0, 500, 500).SetSiblingIndex(0);
         },
         {50, 50}, {50, 50}, 1},
        {"a cover that lets rays through",
         [](ClickWorld& w) {
             // The picture still lies on top and is hit by position, but its group lets the ray go
             // on to the button.
             w.Picture("cover", nullptr, 0, 0, 500, 500).AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         {50, 50}, {50, 50}, 1},
        {"a cover without raycast target",
         [](ClickWorld& w) { w.Picture("cover", nullptr, 0, 0, 500, 500).GetComponent<Image>()->raycastTarget = false; },
         {50, 50}, {50, 50}, 1},
        {"a label on top", [](ClickWorld& w) { w.Box("text", nullptr, 0, 0, 500, 500).AddComponent<Label>(); }, {50, 50}, {50, 50}, 1},
        {"covered by a canvas sorted higher",
         [](ClickWorld& w) { w.Picture("popup", w.AddCanvas("Top", 5), 0, 0, 500, 500); }, {50, 50}, {50, 50}, 0},
        {"a canvas sorted lower is below",
         [](ClickWorld& w) { w.Picture("backdrop", w.AddCanvas("Back", -1), 0, 0, 500, 500); }, {50, 50}, {50, 50}, 1},
        {"clipped by a mask",
         [](ClickWorld& w) {
             // The view starts at the same corner as the canvas, so the button keeps its place
             // when it is moved under it. Only 0 to 40 stays visible, so the press at (50, 50) is
             // within the button's rectangle but outside the mask.
             Object& view = w.Box("view", nullptr, 0, 0, 40, 40);
             view.AddComponent<RectMask>();
             w.button->object().SetParent(&view);
         },
         {50, 50}, {50, 50}, 0},
    };
    for (const Case& c : cases) {
        // A fresh world for each case keeps the covers and groups of one case out of the next.
        ClickWorld w;
        c.setup(w);
        w.Touch(TouchPhase::Began, c.press);
        // Sent only when the points differ, so a case with equal points is a plain tap without any
        // move.
        if (c.release != c.press) w.Touch(TouchPhase::Moved, c.release);
        EXPECT_EQ(w.clicks, 0) << c.name << ": clicked before the release";
        w.Touch(TouchPhase::Ended, c.release);
        EXPECT_EQ(w.clicks, c.clicks) << c.name;
    }
}

TEST(EventSystemClicks, PressedStateAndCancel) {
    ClickWorld w;
    EXPECT_EQ(w.button->state(), SelectionState::Normal);
    w.Touch(TouchPhase::Began, {50, 50});
    EXPECT_EQ(w.button->state(), SelectionState::Pressed);
    EXPECT_TRUE(w.events.IsPointerOverUI(0));
    EXPECT_TRUE(w.events.IsPointerCaptured(0));
    w.Touch(TouchPhase::Moved, {500, 500});
    EXPECT_EQ(w.button->state(), SelectionState::Normal);  // down, but the finger left it
    EXPECT_FALSE(w.events.IsPointerOverUI(0));
    // The finger is back over the button when the cancel comes, so a normal release here would
    // click. Only the cancel accounts for the count staying at 0.
    w.Touch(TouchPhase::Moved, {50, 50});
    w.Touch(TouchPhase::Canceled, {50, 50});
    EXPECT_EQ(w.clicks, 0);
    EXPECT_FALSE(w.button->isPointerDown());
    // The mouse hovering without a button highlights.
    w.input.InjectMouseMove({20, 20});
    w.Step();
    EXPECT_EQ(w.button->state(), SelectionState::Highlighted);
    EXPECT_EQ(w.events.Raycast({20, 20}), w.button->gameObject());
    // The canvas covers this point but has no graphic of its own, so a ray finds nothing there.
    EXPECT_EQ(w.events.Raycast({200, 200}), nullptr);
    EXPECT_EQ(EventSystem::For(w.scene), &w.events);
}

TEST(EventSystemClicks, ATapInjectedAtOnceClicksOnTheFrameAfter) {
    ClickWorld w;
    // Both events are queued before a single step. They are delivered one frame apart, the press
    // in the first step and the release in the second, so a tap shorter than a frame is not lost.
    w.input.InjectTouch(0, TouchPhase::Began, {10, 10});
    w.input.InjectTouch(0, TouchPhase::Ended, {10, 10});
    w.Step();
    EXPECT_EQ(w.clicks, 0);
    w.Step();
    EXPECT_EQ(w.clicks, 1);
    w.input.InjectMouseButton(true, {10, 10});
    w.input.InjectMouseButton(false, {10, 10});
    // The mouse press and release are spread over two frames in the same way, so two steps are
    // needed before the click counts.
    w.Step(2);
    EXPECT_EQ(w.clicks, 2);
    // Click reports whether it went through. It follows the same rule as a pointer: with
    // interactable off it returns false and the listeners are not called.
    EXPECT_TRUE(w.button->Click());  // from code
    EXPECT_EQ(w.clicks, 3);
    w.button->interactable = false;
    EXPECT_FALSE(w.button->Click());
    EXPECT_EQ(w.clicks, 3);
}

namespace {

struct DragWorld : UiWorld {
    DragHandler* area = nullptr;
    std::vector<std::string> seen;
    DragWorld() {
        Object& o = Box("area", nullptr, 0, 0, 500, 500);  // no graphic: the area itself takes the pointer
        area = o.AddComponent<DragHandler>();
        // Builds a listener that writes the event's kind, its position and the press position as
        // one line, so a whole gesture can be compared at once, order included. The pointer it
        // keeps is to a string literal, which lives as long as the program.
        auto note = [this](const char* what) {
            return [this, what](const PointerEventData& e) {
                seen.push_back(Cat(what, " ", ToString(e.position), " from ", ToString(e.pressPosition)));
            };
        };
        area->onBeginDrag += note("begin");
        area->onDrag += note("drag");
        area->onEndDrag += note("end");
    }
};

}  // namespace

TEST(EventSystemDrags, BeginsAtTheThresholdAndEndsOnRelease) {
    DragWorld w;
    w.Touch(TouchPhase::Began, {100, 100});
    w.Touch(TouchPhase::Moved, {109, 100});  // 9 pixels: not yet
    EXPECT_TRUE(w.seen.empty());
    EXPECT_FALSE(w.area->dragging());
    // The offset is (6, 8), and sqrt(36 + 64) = 10. Neither axis reaches 10 alone, so the
    // threshold is a straight distance, and reaching it exactly is enough.
    w.Touch(TouchPhase::Moved, {106, 108});  // 10 pixels from the press
    EXPECT_TRUE(w.area->dragging());
    w.Touch(TouchPhase::Stationary, {106, 108});
    w.Touch(TouchPhase::Moved, {700, 108});  // leaving the area keeps the drag
    w.Touch(TouchPhase::Ended, {710, 100});
    w.Step();
    // Crossing the threshold gives begin and the first drag in the same step, at the same
    // position. The stationary touch adds nothing, and the release at (710, 100) gives an end but
    // no further drag.
    EXPECT_EQ(w.seen, (std::vector<std::string>{
                          "begin (106.00, 108.00) from (100.00, 100.00)",
                          "drag (106.00, 108.00) from (100.00, 100.00)",
                          "drag (700.00, 108.00) from (100.00, 100.00)",
                          "end (710.00, 100.00) from (100.00, 100.00)",
                      }));
    EXPECT_FALSE(w.area->dragging());
}

TEST(EventSystemDrags, TapsAndShortMovesAreNoDragAndTheThresholdIsSettable) {
    DragWorld w;
    w.Touch(TouchPhase::Began, {100, 100});
    w.Touch(TouchPhase::Ended, {100, 100});
    w.events.dragThreshold = 30;
    // The finger gets 20 and then 29 pixels away, which would be a drag at the threshold of 10
    // used before but stays below 30.
    w.Touch(TouchPhase::Began, {100, 100});
    w.Touch(TouchPhase::Moved, {120, 100});
    w.Touch(TouchPhase::Ended, {129, 100});
    EXPECT_TRUE(w.seen.empty());
    w.Touch(TouchPhase::Began, {100, 100});
    // Exactly 30 pixels from the press, so the drag begins here, and the cancel that follows has a
    // drag to end.
    w.Touch(TouchPhase::Moved, {130, 100});
    w.Touch(TouchPhase::Canceled, {130, 100});  // a cancel still ends the drag
    EXPECT_EQ(w.seen, (std::vector<std::string>{"begin (130.00, 100.00) from (100.00, 100.00)",
                                                "drag (130.00, 100.00) from (100.00, 100.00)",
                                                "end (130.00, 100.00) from (100.00, 100.00)"}));
    // Outside the area nothing starts.
    w.seen.clear();
    w.Touch(TouchPhase::Began, {600, 600});
    w.Touch(TouchPhase::Moved, {600, 700});
    w.Touch(TouchPhase::Ended, {600, 700});
    EXPECT_TRUE(w.seen.empty());
}

TEST(EventSystemDrags, DestroyingTheAreaMidDragEndsQuietly) {
    DragWorld w;
    w.Touch(TouchPhase::Began, {100, 100});
    w.Touch(TouchPhase::Moved, {100, 150});
    // The pointer is still dragging this area. The touches that follow have no target left, so
    // they must neither reach the destroyed object nor produce an end event.
    w.scene.Destroy(w.area->gameObject());
    w.Step();
    w.Touch(TouchPhase::Moved, {100, 200});
    w.Touch(TouchPhase::Ended, {100, 200});
    EXPECT_EQ(w.seen.size(), 2u);  // begin and the first drag only
}

namespace {

// A 200 x 300 viewport at the bottom-left showing a 900 tall list of nine 100 tall buttons.
struct ListWorld : UiWorld {
    ScrollRect* list = nullptr;
    RectTransform* content = nullptr;
    Scrollbar* bar = nullptr;
    int clicks = 0;
    ListWorld() {
        Object& view = Picture("view", nullptr, 0, 0, 200, 300);
        view.AddComponent<RectMask>();
        list = view.AddComponent<ScrollRect>();
        Object& c = scene.CreateObject("content", &view);
        content = c.AddComponent<RectTransform>();
        // The content is anchored along the whole top edge of the view with its pivot there too,
        // so it has the view's width, hangs from the top and grows downward. Its height starts at
        // 0 and is set by the grid.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 0};
        GridLayout* grid = c.AddComponent<GridLayout>();
        grid->cellSize = {200, 100};
        // Sets the content's height from its rows: nine tiles of 100 make the 900 that the scroll
        // range is worked out from.
        grid->fitHeight = true;
        for (int i = 0; i < 9; ++i) {
            Object& tile = scene.CreateObject(Cat("tile", i), &c);
            tile.AddComponent<RectTransform>();
            tile.AddComponent<Image>();
            tile.AddComponent<Button>()->onClick += [this] { ++clicks; };
        }
        Object& b = Picture("bar", nullptr, 200, 0, 20, 300);
        bar = b.AddComponent<Scrollbar>();
        // The link works both ways: dragging the content moves the bar's value, and moving the bar
        // scrolls the content.
        list->content = content;
        list->verticalScrollbar = bar;
        // Lets the grid and the scroll list settle, so that a test can read sizes and positions
        // right after construction.
        Step();
    }
};

}  // namespace

TEST(ScrollList, DraggingScrollsWithinTheContentAndCancelsTheTilesClick) {
    ListWorld w;
    EXPECT_FLOAT_EQ(w.content->sizeDelta.y, 900.0f);
    // Position 1 is the top of the list and 0 the bottom, for the list and its bar alike.
    EXPECT_FLOAT_EQ(w.list->verticalNormalizedPosition(), 1.0f);
    EXPECT_FLOAT_EQ(w.bar->value(), 1.0f);
    // The handle stands for the visible share of the content, 300 / 900.
    EXPECT_NEAR(w.bar->size, 1.0f / 3.0f, 1e-6f);

    w.Touch(TouchPhase::Began, {100, 250});  // on the first tile
    w.Touch(TouchPhase::Moved, {100, 300});
    w.Touch(TouchPhase::Moved, {100, 350});
    w.Touch(TouchPhase::Ended, {100, 350});
    EXPECT_EQ(w.clicks, 0);
    // The finger rose 100 pixels in all, and the content follows it by the full distance,
    // including the part before the drag began. Of the 900 - 300 = 600 pixels that can scroll, 100
    // are used, so the position is 1 - 100 / 600 = 5 / 6.
    EXPECT_NEAR(w.content->screenRect().max.y, 300.0f + 100.0f, 1e-3f);
    EXPECT_NEAR(w.list->verticalNormalizedPosition(), 5.0f / 6.0f, 1e-5f);
    EXPECT_NEAR(w.bar->value(), 5.0f / 6.0f, 1e-5f);

    w.Touch(TouchPhase::Began, {100, 50});
    w.Touch(TouchPhase::Moved, {100, 5000});  // far past the end: stops at the bottom
    w.Touch(TouchPhase::Ended, {100, 5000});
    EXPECT_NEAR(w.content->screenRect().min.y, 0.0f, 1e-3f);
    EXPECT_NEAR(w.bar->value(), 0.0f, 1e-6f);

    w.bar->SetValue(1.0f);  // back to the start, as the code moves it
    w.Step();
    EXPECT_NEAR(w.content->screenRect().max.y, 300.0f, 1e-3f);

    // The last visible tile takes a plain tap; the one scrolled out of view does not.
    w.Touch(TouchPhase::Began, {100, 10});
    // At the start position the first three tiles fill the view, the third from 0 to 100. A tap
    // without movement still clicks it, although the tile lies in a list that takes drags.
    w.Touch(TouchPhase::Ended, {100, 10});
    EXPECT_EQ(w.clicks, 1);
    // The fourth tile reaches from -100 to 0, below the view, so the mask keeps the ray from
    // finding it.
    EXPECT_EQ(w.events.Raycast({100, -50}), nullptr);
}

TEST(ScrollList, ShortContentSitsAtTheTop) {
    ListWorld w;
    // The test compares i before lowering it, so the body sees 8 down to 2 and the unsigned index
    // does not wrap. Tiles 0 and 1 stay active, which makes 200 pixels of content in a view of
    // 300.
    for (size_t i = w.content->object().childCount(); i-- > 2;) w.content->object().GetChild(i)->SetActive(false);
    w.Step();
    EXPECT_NEAR(w.content->screenRect().max.y, 300.0f, 1e-3f);
    EXPECT_FLOAT_EQ(w.list->verticalNormalizedPosition(), 1.0f);
    w.Touch(TouchPhase::Began, {100, 250});
    // There is nothing to scroll, so a drag that is long enough to count must still leave the
    // content at the top.
    w.Touch(TouchPhase::Moved, {100, 200});
    w.Touch(TouchPhase::Ended, {100, 200});
    EXPECT_NEAR(w.content->screenRect().max.y, 300.0f, 1e-3f);
}

TEST(ScrollList, DraggingTheBarMovesItsValue) {
    ListWorld w;
    w.Touch(TouchPhase::Began, {210, 250});
    w.Touch(TouchPhase::Moved, {210, 150});  // 100 of the 200 pixels the handle can travel
    w.Touch(TouchPhase::Ended, {210, 150});
    // The handle is a third of the 300 pixel bar, 100, which leaves 200 to travel. Moving down 100
    // takes the value from 1 to 1 - 100 / 200 = 0.5.
    EXPECT_NEAR(w.bar->value(), 0.5f, 1e-5f);
    EXPECT_NEAR(w.list->verticalNormalizedPosition(), 0.5f, 1e-5f);
}
