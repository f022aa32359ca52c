#pragma once
// A one-line text entry (a name, an e-mail address). It takes the keyboard focus when tapped or
// reached with Tab or the arrows (FocusNavigator, Navigation.h); while it has it, typed text
// (Input::typedText) goes in at the caret, Backspace removes the character before the caret, Left
// and Right move the caret, and Enter raises onSubmit. The text never holds more than maxLength
// characters (code points) nor control characters. Its label shows the text as written (no
// markup) with a caret while focused, or the placeholder while the text is empty.
//
//   eng::TextField& name = eng::ui::TextEntry(scene, panel, "NameField", anchor, pos, size, "Your name", 24);
//   name.onSubmit += [] { ... };
//
// It needs a raycast target (an Image) on its object to be tapped, as a Button does.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace eng {

class Label;

class TextField : public Component, public PointerClickTarget {
public:
    CW_CLONEABLE(TextField)

    static constexpr const char* kCaret = "|";
    static constexpr double kBlinkSeconds = 0.5;  // on, then off, as long each

    std::string placeholder;
    int maxLength = 64;           // characters; below 0 counts as 0
    bool interactable = true;
    Ref<Label> textLabel;         // shows the text (or the placeholder)
    Vector4 textColor{1.0f};
    Vector4 placeholderColor{1.0f, 1.0f, 1.0f, 0.5f};
    UiEvent<const std::string&> onValueChanged;  // copies start without listeners
    UiEvent<> onSubmit;

    const std::string& text() const { return text_; }
    // Cleaned and cut to maxLength; the caret goes to the end. No event.
    void SetText(std::string_view text);
    size_t caret() const { return caret_; }  // characters before the caret
    size_t length() const;                   // characters

    bool IsInteractable() const;
    bool isFocused() const;
    // Takes the focus from the scene's FocusNavigator; false when it cannot (not interactable,
    // no EventSystem, not in the topmost modal).
    bool Focus();

    // Editing, as the focus navigator does it for the focused field (tests may call them too).
    // Each returns whether the text or caret changed; text changes raise onValueChanged.
    bool Insert(std::string_view typed);
    bool Backspace();
    bool MoveCaret(int characters);
    void Submit() { onSubmit.Raise(); }

    void Awake() override;
    void LateUpdate() override;  // keeps the label up to date
    void RemapRefs(const CloneMap& map) override;

    // What the label shows now (text with the caret, or the placeholder).
    std::string DisplayText() const;

private:
    std::string text_;
    size_t caret_ = 0;
};

}  // namespace eng
