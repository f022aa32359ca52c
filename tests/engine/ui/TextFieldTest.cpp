// Text entry: typed text through the input goes to the focused field only, cut to its length in
// characters, with the caret, Backspace and Enter; and the clean-up of what is typed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/TextInput.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiBuild.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace eng;
using uitest::UiWorld;

namespace {

struct FormWorld : UiWorld {
    Modal* form = nullptr;
    TextField* name = nullptr;
    TextField* email = nullptr;
    std::vector<std::string> changes;
    int submits = 0;

    FormWorld() {
        form = &AddModal("Form", ModalBackdrop::Dim);
        name = &ui::TextEntry(scene, form->object(), "Name", {0, 0}, {100, 700}, {600, 100}, "Your name", 8);
        email = &ui::TextEntry(scene, form->object(), "Email", {0, 0}, {100, 500}, {600, 100}, "you@example.com", 40);
        name->onValueChanged += [this](const std::string& t) { changes.push_back(t); };
        name->onSubmit += [this] { ++submits; };
        Step();
    }
};

}  // namespace

TEST(TextInputText, TypedTextIsCleanUtf8AndCountsCharacters) {
    struct Case {
        const char* name;
        std::string typed, clean;
        size_t length;
    };
    const std::vector<Case> cases = {
        {"plain", "Ada", "Ada", 3},
        {"accents and emoji", "Zoë 👠", "Zoë 👠", 5},
        {"control characters", "a\nb\tc\x7f", "abc", 3},
        {"a bad byte and a cut sequence", "x\xff" "y\xc3", "xy", 2},
        {"an overlong slash", "\xc0\xaf" "ok", "ok", 2},
        {"a surrogate", "\xed\xa0\x80" "ok", "ok", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SanitizeTypedText(c.typed), c.clean);
        EXPECT_EQ(Utf8Length(c.clean), c.length);
    }
    EXPECT_EQ(Utf8Offset("é!", 1), 2u);
    EXPECT_EQ(Utf8Offset("é!", 9), 3u);
}

TEST(TextInputText, TypedTextLastsOneFrameAndJoinsInOrder) {
    UiWorld w;
    w.input.InjectText("ab");
    w.input.InjectText("\n");  // nothing left: not queued
    w.input.InjectText("c");
    EXPECT_EQ(w.input.pendingCount(), 2u);
    w.Step();
    EXPECT_EQ(w.input.typedText(), "abc");
    w.Step();
    EXPECT_EQ(w.input.typedText(), "");
}

TEST(TextField, TypingGoesToTheFocusedFieldCutToItsLength) {
    FormWorld w;
    w.Type("Nobody");  // nothing has the focus yet
    EXPECT_EQ(w.name->text(), "");
    w.TapOn(w.name->object());
    EXPECT_TRUE(w.name->isFocused());
    w.Type("Zoë");
    w.Type(" Saldaña!");  // eight characters fit
    EXPECT_EQ(w.name->text(), "Zoë Sald");
    EXPECT_EQ(w.name->length(), 8u);
    EXPECT_EQ(w.changes, (std::vector<std::string>{"Zoë", "Zoë Sald"}));
    EXPECT_EQ(w.email->text(), "");

    w.Key(Key::Backspace);
    for (int i = 0; i < 3; ++i) w.Key(Key::LeftArrow);
    w.Key(Key::Backspace);  // before the caret: the space
    w.Type("-");
    EXPECT_EQ(w.name->text(), "Zoë-Sal");
    EXPECT_EQ(w.name->caret(), 4u);
    w.Key(Key::Return);
    EXPECT_EQ(w.submits, 1);

    // Tab goes on to the next field, which then takes the typing (space included).
    w.Key(Key::Tab);
    EXPECT_TRUE(w.email->isFocused());
    w.Type("a b@c.d");
    EXPECT_EQ(w.email->text(), "a b@c.d");
    EXPECT_EQ(w.name->text(), "Zoë-Sal");
}

TEST(TextField, TheLabelShowsThePlaceholderTheTextAndTheCaret) {
    FormWorld w;
    Label& label = *w.name->textLabel;
    w.Step();
    EXPECT_EQ(label.text, "Your name");
    EXPECT_FALSE(label.richText);
    w.name->Focus();
    w.Type("<b>");  // shown as typed, no markup
    w.scene.time().time = 0.1;  // the caret's on half of the blink
    w.Step();
    EXPECT_EQ(label.displayText().substr(0, 3), "<b>");
    EXPECT_EQ(w.name->DisplayText().find(TextField::kCaret), w.name->DisplayText().size() - 1);
    w.name->SetText("a\nvery long name indeed");
    EXPECT_EQ(w.name->text(), "avery lo");
    EXPECT_EQ(w.name->caret(), 8u);
    // A field that cannot be used takes neither focus nor text.
    w.email->interactable = false;
    EXPECT_FALSE(w.email->Focus());
}
