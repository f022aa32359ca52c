// The dialog: fields typed through the input, buttons that wait for the fields, one result per
// dialog, Escape and Enter, the countdown, and the screen behind it out of reach.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Dialog.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextFit.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace eng;
using uitest::UiWorld;

namespace {

// Both fields start without text, and "allow" is the button whose last value is true: the tests
// show it staying off until both fields are filled. cancelId names the button that Escape answers
// with.
DialogSpec SignIn() {
    DialogSpec ask;
    ask.title = "Google Play Games";
    ask.message = "Catwalk would like to sign you in with this account.";
    ask.fields = {{"name", "Name", "Your name", "", 24}, {"email", "E-mail", "you@example.com", "", 254}};
    ask.buttons = {{"allow", "ALLOW", ui::ButtonRole::Primary, true}, {"cancel", "CANCEL", ui::ButtonRole::Secondary}};
    ask.cancelId = "cancel";
    return ask;
}

// A button of 1000 by 1000 lies on the canvas before any dialog opens, so a tap that got through
// the dialog would be counted in behindClicks.
struct DialogWorld : UiWorld {
    std::vector<DialogResult> results;
    int behindClicks = 0;
    Button* behind = nullptr;
    DialogWorld() {
        behind = &AddButton("MenuButton", nullptr, 0, 0, 1000, 1000, &behindClicks);
        Step();
    }
    // Each call of the callback appends a result, so a dialog that answered twice would show as a
    // second entry. The callback holds this, so the world must outlive the dialog and not be
    // moved.
    Dialog& Open(DialogSpec ask) {
        return Dialog::Open(scene, *canvas, std::move(ask), [this](const DialogResult& r) { results.push_back(r); });
    }
    // A missing part is recorded as a failure, and the canvas stands in for it so that the caller
    // still has a valid reference and the test can go on.
    Object& Part(Dialog& d, const char* name) {
        Object* o = d.object().FindDescendant(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? *o : *canvas;
    }
};

}  // namespace

TEST(Dialog, FieldsAreTypedThroughTheInputAndAllowWaitsForThem) {
    DialogWorld w;
    Dialog& d = w.Open(SignIn());
    w.Step();
    Button& allow = *d.ButtonFor("allow");
    EXPECT_TRUE(d.FieldNamed("name")->isFocused()) << "the first field has the focus at once";
    EXPECT_FALSE(allow.IsInteractable());

    w.Type("Ada Lovelace");
    w.Key(Key::Tab);
    EXPECT_TRUE(d.FieldNamed("email")->isFocused());
    EXPECT_FALSE(allow.IsInteractable()) << "one field still empty";
    w.Type("ada@example.com");
    w.Step();
    EXPECT_TRUE(allow.IsInteractable());

    w.TapOn(allow.object());
    ASSERT_EQ(w.results.size(), 1u);
    EXPECT_EQ(w.results[0].button, "allow");
    EXPECT_FALSE(w.results[0].timedOut);
    EXPECT_EQ(w.results[0].Field("name"), "Ada Lovelace");
    EXPECT_EQ(w.results[0].Field("email"), "ada@example.com");
    EXPECT_EQ(w.results[0].Field("phone"), "");
    EXPECT_EQ(w.behindClicks, 0) << "taps on the dialog never reach the screen behind";
    EXPECT_FALSE(Modal::AnyOpen(w.scene));
    // The modal is closed right after the tap. The further steps give a second result the chance
    // to appear, and by their end the dialog's object must be gone from the canvas.
    w.Step(3);
    EXPECT_EQ(w.results.size(), 1u);
    EXPECT_EQ(w.canvas->FindDescendant("Dialog"), nullptr);
}

TEST(Dialog, EnterMovesThroughTheFieldsAndPressesTheDefaultEscapeCancels) {
    {
        DialogWorld w;
        Dialog& d = w.Open(SignIn());
        w.Type("Grace");
        // Return in a field that is not the last only moves the focus on. In the last field it
        // presses the default button, which by then is on because both fields hold text.
        w.Key(Key::Return);
        EXPECT_TRUE(d.FieldNamed("email")->isFocused());
        w.Type("grace@example.com");
        w.Key(Key::Return);
        ASSERT_EQ(w.results.size(), 1u);
        EXPECT_EQ(w.results[0].button, "allow");
    }
    {
        DialogWorld w;
        w.Open(SignIn());
        w.Type("Grace");
        w.Key(Key::Escape);
        ASSERT_EQ(w.results.size(), 1u);
        EXPECT_EQ(w.results[0].button, "cancel");
        // Cancelling still hands over what was typed, so a caller has to look at the button before
        // it uses the fields.
        EXPECT_EQ(w.results[0].Field("name"), "Grace");
    }
    {
        // Enter in the last field presses nothing while the default button waits for the fields.
        DialogWorld w;
        Dialog& d = w.Open(SignIn());
        // Goes straight to the last field, so Return arrives there with both fields unfilled.
        d.FieldNamed("email")->Focus();
        w.Key(Key::Return);
        EXPECT_TRUE(w.results.empty());
    }
}

TEST(Dialog, ButtonsWithoutFieldsAndOneResultForTwoPresses) {
    DialogWorld w;
    DialogSpec ask;
    ask.title = "Buy Coinz";
    ask.message = "A pile of Coinz for $4.99?";
    ask.buttons = {{"buy", "BUY"}, {"cancel", "CANCEL", ui::ButtonRole::Secondary}};
    Dialog& d = w.Open(ask);
    w.Step();
    EXPECT_FALSE(w.events.navigation().focused()) << "no field: nothing has the focus until a key asks";
    w.Key(Key::Tab);
    EXPECT_EQ(w.events.navigation().focused(), d.ButtonFor("buy"));
    // The first press closes the dialog and returns true. Later calls return false and must leave
    // the results at one entry.
    EXPECT_TRUE(d.Press("cancel"));
    EXPECT_FALSE(d.Press("buy")) << "closed: the second press is not answered";
    EXPECT_FALSE(d.Press("nothing"));
    w.Step();
    ASSERT_EQ(w.results.size(), 1u);
    EXPECT_EQ(w.results[0].button, "cancel");
    EXPECT_TRUE(w.results[0].fields.empty());
}

TEST(Dialog, TheCountdownShowsTheSecondsLeftThenClosesItByItself) {
    // Both endings get a world of their own, so neither the countdown nor the results carry over.
    for (bool closeEarly : {false, true}) {
        SCOPED_TRACE(closeEarly ? "closed early" : "watched to the end");
        DialogWorld w;
        DialogSpec ask;
        ask.title = "Rewarded video";
        ask.message = "Your reward comes at the end of the video.";
        ask.countdownSeconds = 3.0f;
        ask.countdownText = [](int left) { return "Reward in " + std::to_string(left) + " s"; };
        ask.buttons = {{"close", "CLOSE", ui::ButtonRole::Secondary}};
        Dialog& d = w.Open(ask);
        ASSERT_TRUE(d.statusLabel());
        EXPECT_EQ(d.statusLabel()->text, "Reward in 3 s");
        // Counting 60 steps to a second, 61 steps leave about 1.98 seconds, which is shown as 2
        // and not cut down to 1.
        w.Step(61);
        EXPECT_EQ(d.statusLabel()->text, "Reward in 2 s");
        if (closeEarly) {
            w.TapOn(d.ButtonFor("close")->object());
            ASSERT_EQ(w.results.size(), 1u);
            EXPECT_EQ(w.results[0].button, "close");
            EXPECT_FALSE(w.results[0].timedOut);
            continue;
        }
        // Together with the 61 steps before, this makes 183, three past the 180 that three seconds
        // take.
        w.Step(60 * 2 + 2);
        ASSERT_EQ(w.results.size(), 1u);
        EXPECT_EQ(w.results[0].button, "");
        // This flag is how a caller tells a dialog that ran out from one closed by its button.
        EXPECT_TRUE(w.results[0].timedOut);
        // One more second passes to show that the countdown does not fire again once the dialog
        // has closed.
        w.Step(60);
        EXPECT_EQ(w.results.size(), 1u);
    }
}

TEST(Dialog, ItsTextsFitTheirBoxesAndTheCardFitsPortraitAndLandscapeScreens) {
    struct Case {
        const char* name;
        Vector2 screen;
    };
    for (const Case& c : {Case{"a small phone", {480, 800}}, Case{"a landscape window", {1280, 720}}}) {
        SCOPED_TRACE(c.name);
        DialogWorld w;
        w.input.SetScreenSize(int(c.screen.x), int(c.screen.y));
        // The game's canvas: 1080 units wide whatever the window.
        CanvasScaler& scaler = *w.canvas->GetComponent<CanvasScaler>();
        scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
        // With 1080 units across, the 1280 by 720 window is only about 608 units high (720 * 1080
        // / 1280), which makes it the tight case for the card's height.
        scaler.referenceResolution = Vector2(1080, 1920);
        DialogSpec ask = SignIn();
        // Title, message and status are all made long here, so that wrapping and the growth of the
        // card are really put to use.
        ask.title = "Connect your Google Play Games account to Catwalk";
        ask.message = "A message of several sentences, long enough to need a few lines of its own. It is wrapped in "
                       "the dialog's width and the card grows to hold it.";
        ask.status = "Waiting for the sign-in service to answer...";
        Dialog& d = w.Open(ask);
        w.Step();
        // Each label that leaves its rectangle is a failure of its own, with its name and text, so
        // one run shows all of them.
        for (const Label* label : LabelsOutsideTheirRect(w.scene))
            ADD_FAILURE() << label->object().name() << ": " << label->text;
        const Rect card = ScreenRectOf(w.Part(d, "Panel"));
        EXPECT_GE(card.min.x, 0.0f);
        EXPECT_LE(card.max.x, c.screen.x);
        EXPECT_GE(card.min.y, 0.0f);
        EXPECT_LE(card.max.y, c.screen.y);
        const Rect message = ScreenRectOf(w.Part(d, "MessageText"));
        // y grows upward, so these three checks fix the order from top to bottom: the title below
        // the card's top edge, the status under the message, and the button above the card's
        // bottom edge.
        EXPECT_LT(ScreenRectOf(w.Part(d, "StatusText")).max.y, message.min.y);
        EXPECT_GT(ScreenRectOf(w.Part(d, "Button_allow")).min.y, card.min.y);
        EXPECT_LT(ScreenRectOf(w.Part(d, "TitleText")).max.y, card.max.y);
    }
}
