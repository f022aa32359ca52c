// Menus with the keyboard: the topmost modal's buttons in reading order, Enter or space pressing
// the focused one through its click, Escape its cancel button, and nothing at all without a modal
// (the runner keeps the arrows and space during play).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Navigation.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/TextField.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace eng;
using uitest::UiWorld;

namespace {

Rect R(float x, float y, float w, float h) { return Rect{{x, y}, {x + w, y + h}}; }

// A menu: two buttons side by side at the top, one under them, one at the bottom.
struct MenuWorld : UiWorld {
    Modal* menu = nullptr;
    Button* left = nullptr;
    Button* right = nullptr;
    Button* middle = nullptr;
    Button* back = nullptr;
    std::vector<std::string> clicks;

    MenuWorld() {
        menu = &AddModal("Menu", ModalBackdrop::Opaque);
        left = &Named("Left", 100, 800);
        right = &Named("Right", 600, 810);  // a little higher, still the same row
        middle = &Named("Middle", 350, 500);
        back = &Named("Back", 350, 100);
        menu->cancelButton = Ref<Button>(back);
        Step();
    }
    Button& Named(const std::string& name, float x, float y) {
        Button& b = AddButton(name, &menu->object(), x, y, 300, 120);
        b.onClick += [this, name] { clicks.push_back(name); };
        return b;
    }
    std::string Focused() const {
        const Object* o = events.navigation().focusedObject();
        return o ? o->name() : std::string("none");
    }
};

}  // namespace

TEST(ReadingOrder, RowsFromTheTopThenLeftToRight) {
    struct Case {
        const char* name;
        std::vector<Rect> rects;
        std::vector<size_t> order;
    };
    const std::vector<Case> cases = {
        {"a column", {R(0, 0, 100, 50), R(0, 200, 100, 50), R(0, 100, 100, 50)}, {1, 2, 0}},
        {"a row, made right to left", {R(300, 0, 100, 50), R(0, 0, 100, 50), R(150, 0, 100, 50)}, {1, 2, 0}},
        {"a row of uneven heights", {R(200, 10, 100, 40), R(0, 0, 100, 60)}, {1, 0}},
        {"a grid", {R(100, 0, 90, 90), R(0, 0, 90, 90), R(100, 100, 90, 90), R(0, 100, 90, 90)}, {3, 2, 1, 0}},
        {"just below a row's first is the next row", {R(0, 100, 100, 100), R(200, 20, 100, 100)}, {0, 1}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadingOrder(c.rects), c.order);
    }
}

TEST(Navigation, ArrowsAndTabWalkTheMenuInReadingOrderAndWrap) {
    MenuWorld w;
    struct Step {
        Key key;
        const char* focused;
    };
    // The first press only focuses the first; then on, around and back.
    const Step steps[] = {{Key::DownArrow, "Left"}, {Key::Tab, "Right"},     {Key::RightArrow, "Middle"},
                          {Key::DownArrow, "Back"}, {Key::Tab, "Left"},      {Key::UpArrow, "Back"},
                          {Key::LeftArrow, "Middle"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(ToString(s.key));
        w.Key(s.key);
        EXPECT_EQ(w.Focused(), s.focused);
    }
    EXPECT_TRUE(w.clicks.empty());
    EXPECT_EQ(w.events.navigation().FocusOrder(w.scene),
              (std::vector<Component*>{w.left, w.right, w.middle, w.back}));
}

TEST(Navigation, EnterAndSpacePressTheFocusedButtonOnlyOnceSomethingHasTheFocus) {
    for (Key press : {Key::Return, Key::Space}) {
        SCOPED_TRACE(ToString(press));
        MenuWorld w;
        w.Key(press);  // a key held over from play: it focuses, it presses nothing
        EXPECT_TRUE(w.clicks.empty());
        EXPECT_EQ(w.Focused(), "Left");
        w.Key(press);
        EXPECT_EQ(w.clicks, std::vector<std::string>{"Left"});
        // Through the button's own click: not while it cannot be pressed.
        w.left->interactable = false;
        w.Key(press);
        EXPECT_EQ(w.clicks, std::vector<std::string>{"Left"});
        EXPECT_EQ(w.Focused(), "Right") << "a button that cannot be pressed loses the focus";
    }
}

TEST(Navigation, EscapePressesTheCancelButtonAndTheDefaultFocusComesFirst) {
    MenuWorld w;
    w.Key(Key::Escape);
    EXPECT_EQ(w.clicks, std::vector<std::string>{"Back"});
    w.menu->defaultFocus = Ref<Component>(w.middle);
    w.Key(Key::Tab);
    EXPECT_EQ(w.Focused(), "Middle");
}

TEST(Navigation, WithoutAModalTheKeysStayWithThePlayAndPointersClearTheFocus) {
    MenuWorld w;
    w.Key(Key::Tab);
    EXPECT_EQ(w.Focused(), "Left");
    w.menu->object().SetActive(false);  // a level: no modal on show
    int played = 0;
    w.AddButton("PauseButton", nullptr, 0, 0, 100, 100, &played);
    for (Key k : {Key::Tab, Key::DownArrow, Key::Space, Key::Return}) w.Key(k);
    EXPECT_EQ(w.Focused(), "none");
    EXPECT_EQ(played, 0);
    EXPECT_TRUE(w.clicks.empty());

    w.menu->object().SetActive(true);
    w.Key(Key::Tab);
    EXPECT_EQ(w.Focused(), "Left");
    w.TapOn(w.middle->object());  // the mouse takes over: no ring left behind
    EXPECT_EQ(w.Focused(), "none");
    EXPECT_EQ(w.clicks, std::vector<std::string>{"Middle"});
}

TEST(Navigation, OnlyTheTopmostModalsButtonsThatCanBeSeen) {
    MenuWorld w;
    // A popup over the menu takes the keys; its menu's buttons are out of reach.
    Modal& popup = w.AddModal("Popup", ModalBackdrop::Dim);
    Button& ok = w.Named("OK", 350, 300);
    ok.object().SetParent(&popup.object());
    w.Key(Key::Tab);
    EXPECT_EQ(w.Focused(), "OK");
    EXPECT_FALSE(w.events.navigation().SetFocus(w.left));
    w.scene.Destroy(&popup.object());
    w.Step();
    EXPECT_EQ(w.Focused(), "none");

    // A list scrolled so that a row lies outside its mask: not in the order; hidden ones neither.
    Object& list = w.Box("List", &w.menu->object(), 0, 300, 1000, 150);
    list.AddComponent<RectMask>();
    Button& inView = w.AddButton("InView", &list, 10, 10, 100, 100);
    Button& outOfView = w.AddButton("OutOfView", &list, 10, -300, 100, 100);
    w.middle->object().SetActive(false);
    const std::vector<Component*> order = w.events.navigation().FocusOrder(w.scene);
    EXPECT_NE(std::find(order.begin(), order.end(), &inView), order.end());
    EXPECT_EQ(std::find(order.begin(), order.end(), &outOfView), order.end());
    EXPECT_EQ(std::find(order.begin(), order.end(), w.middle), order.end());
}

TEST(Navigation, AScreenThatTurnsAModelKeepsLeftAndRight) {
    MenuWorld w;
    w.menu->arrowKeysMoveFocus = false;
    w.Key(Key::Tab);
    w.Key(Key::RightArrow);
    w.Key(Key::LeftArrow);
    EXPECT_EQ(w.Focused(), "Left");
    w.Key(Key::DownArrow);
    EXPECT_EQ(w.Focused(), "Right");
}
