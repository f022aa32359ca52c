#pragma once
// A modal dialog: a title, a message, optional text-entry fields (a name, an e-mail address), an
// optional status line (what is going on, or a countdown) and a row of buttons (Allow / Cancel,
// Buy / Cancel, Close). Any button, or the end of the countdown, closes it and hands the result
// (which button, the fields' texts) to its callback once; the dialog then destroys itself. It dims
// what is behind it and takes every pointer (a Dim modal), and works with the keyboard: the first
// field has the focus when it opens, Enter in a field goes to the next field and in the last one
// presses the default button, Escape presses the cancel button.
//
//   eng::DialogSpec ask;
//   ask.title = "Google Play Games";
//   ask.message = "Catwalk wants to sign you in.";
//   ask.fields = {{"name", "Name", "Your name"}, {"email", "E-mail", "you@example.com", "", 254}};
//   ask.buttons = {{"allow", "ALLOW", eng::ui::ButtonRole::Primary, true}, {"cancel", "CANCEL", eng::ui::ButtonRole::Secondary}};
//   ask.cancelId = "cancel";
//   eng::Dialog::Open(scene, canvas, ask, [](const eng::DialogResult& r) {
//       if (r.button == "allow") SignIn(r.Field("name"), r.Field("email"));
//   });
//
// In tests: type with Input::InjectText (the focused field takes it), Tab to the next field, then
// tap a button or press Enter; or call Press("allow").
// Main thread only.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiStyle.h"

namespace eng {

class Button;
class Label;
class Object;
class Scene;
class TextField;

struct DialogField {
    std::string name;         // the key of its text in the result
    std::string caption;      // shown above the box (may be empty)
    std::string placeholder;  // shown in the box while it is empty
    std::string text;         // what it starts with
    int maxLength = 64;       // characters
};

struct DialogButton {
    std::string id;       // what the result names
    std::string caption;
    ui::ButtonRole role = ui::ButtonRole::Primary;
    bool needsFields = false;  // can be pressed only once every field holds some text
};

struct DialogSpec {
    std::string title;
    std::string message;                // rich text; "\n" breaks lines
    std::vector<DialogField> fields;
    std::string status;                 // a line under the message (and the fields)
    std::vector<DialogButton> buttons;  // left to right; none: only code or the countdown closes it
    std::string cancelId;               // the button Escape presses (optional)
    std::string defaultId;              // the button Enter in the last field presses (default: the first)
    // Above 0: seconds until the dialog closes by itself (timedOut), shown in the status line.
    float countdownSeconds = 0.0f;
    std::function<std::string(int secondsLeft)> countdownText;  // default: the whole seconds left
    ui::Palette palette = ui::Palette::Light();
    float width = 900.0f;  // canvas units; never more than the screen less a margin
};

struct DialogResult {
    std::string button;   // the id of the button pressed; empty when the countdown ran out or code closed it
    bool timedOut = false;
    std::vector<std::pair<std::string, std::string>> fields;  // name, text; in the order asked
    // The text of a field, or empty.
    std::string Field(const std::string& name) const;
};

class Dialog : public Component {
public:
    using Callback = std::function<void(const DialogResult&)>;

    // Builds the dialog as the last child of parent (the main canvas), so it is drawn over what is
    // there, and shows it.
    static Dialog& Open(Scene& scene, Object& parent, DialogSpec ask, Callback onResult);

    const DialogSpec& asked() const { return asked_; }
    TextField* FieldNamed(const std::string& name) const;
    Button* ButtonFor(const std::string& id) const;
    Label* titleLabel() const { return title_.get(); }
    Label* messageLabel() const { return message_.get(); }
    Label* statusLabel() const { return status_.get(); }
    void SetMessage(const std::string& message);
    void SetStatus(const std::string& status);
    // Seconds left of the countdown (0 without one).
    float secondsLeft() const { return secondsLeft_; }
    bool closed() const { return closed_; }

    // As a press of the button with that id (when it can be pressed); false otherwise.
    bool Press(const std::string& id);
    // Closes with a result (button id, may be empty): the callback gets it once, the dialog goes.
    void Close(const std::string& buttonId, bool timedOut = false);

    void Update() override;  // countdown, and which buttons can be pressed

private:
    bool FieldsFilled() const;
    void OnFieldSubmitted(size_t index);

    DialogSpec asked_;
    Callback onResult_;
    Ref<Label> title_, message_, status_;
    std::vector<Ref<TextField>> fields_;
    std::vector<std::pair<std::string, Ref<Button>>> buttons_;
    float secondsLeft_ = 0.0f;
    int shownSeconds_ = -1;
    bool closed_ = false;
};

}  // namespace eng
