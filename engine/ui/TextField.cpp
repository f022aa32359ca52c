/*
 * Edits a line of UTF-8 text at a caret and mirrors it into a label. The caret and the length
 * limit count code points, so every edit converts them to byte offsets before touching the string.
 * Edits change only the stored text and caret; LateUpdate later compares what should be shown with
 * the label and updates it.
 */
#include "engine/ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "engine/input/TextInput.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace eng {
namespace {

// Zero or less means no characters at all, not unlimited; casting a negative value directly would
// give a huge limit.
size_t Limit(int maxLength) { return maxLength > 0 ? static_cast<size_t>(maxLength) : 0; }

// The first characters of clean text, at most n of them.
std::string FirstCharacters(std::string_view text, size_t n) { return std::string(text.substr(0, Utf8Offset(text, n))); }

}  // namespace

void TextField::SetText(std::string_view text) {
    text_ = FirstCharacters(SanitizeTypedText(text), Limit(maxLength));
    caret_ = Utf8Length(text_);
}

size_t TextField::length() const { return Utf8Length(text_); }

bool TextField::IsInteractable() const { return interactable && isActiveAndEnabled() && GroupsAllowInteraction(object()); }

bool TextField::isFocused() const {
    const EventSystem* events = EventSystem::For(scene());
    return events && events->navigation().focused() == this;
}

bool TextField::Focus() {
    EventSystem* events = EventSystem::For(scene());
    return events && events->navigation().SetFocus(this);
}

bool TextField::Insert(std::string_view typed) {
    const std::string clean = SanitizeTypedText(typed);
    // Compared before subtracting because size_t would wrap if maxLength was lowered below the
    // current length. With limit 5 and "abc" held, typing "xyz" inserts "xy".
    const size_t room = Limit(maxLength) > length() ? Limit(maxLength) - length() : 0;
    const std::string piece = FirstCharacters(clean, room);
    if (piece.empty()) return false;
    caret_ = std::min(caret_, length());
    text_.insert(Utf8Offset(text_, caret_), piece);
    caret_ += Utf8Length(piece);
    onValueChanged.Raise(text_);
    return true;
}

bool TextField::Backspace() {
    caret_ = std::min(caret_, length());
    if (caret_ == 0) return false;
    // Both ends are byte offsets, so a two-byte character such as "é" goes whole.
    const size_t from = Utf8Offset(text_, caret_ - 1), to = Utf8Offset(text_, caret_);
    text_.erase(from, to - from);
    --caret_;
    onValueChanged.Raise(text_);
    return true;
}

bool TextField::MoveCaret(int characters) {
    const auto now = static_cast<long long>(std::min(caret_, length()));
    // Signed 64-bit arithmetic lets a step left of 0 go negative and be clamped, where size_t
    // would wrap.
    const long long next = std::clamp(now + characters, 0LL, static_cast<long long>(length()));
    if (next == static_cast<long long>(caret_)) return false;
    caret_ = static_cast<size_t>(next);
    return true;
}

void TextField::Awake() {
    if (Label* label = textLabel.get()) label->richText = false;  // what is typed is shown as typed
}

std::string TextField::DisplayText() const {
    if (!isFocused()) return text_.empty() ? placeholder : text_;
    // One cycle is 1 second: at 3.7 the remainder is 0.7, so the caret is off.
    const bool caretOn = std::fmod(time().time, 2.0 * kBlinkSeconds) < kBlinkSeconds;
    if (!caretOn) return text_;
    std::string shown = text_;
    shown.insert(Utf8Offset(shown, std::min(caret_, length())), kCaret);
    return shown;
}

void TextField::LateUpdate() {
    Label* label = textLabel.get();
    if (!label) return;
    const std::string shown = DisplayText();
    const Vector4 colour = text_.empty() && !isFocused() ? placeholderColor : textColor;
    // Marks the label dirty only on a real change, such as an edit, a focus change or a caret
    // blink.
    if (label->text == shown && label->color == colour) return;
    label->text = shown;
    label->color = colour;
    label->SetDirty();
}

void TextField::RemapRefs(const CloneMap& map) { map.Remap(textLabel); }

}  // namespace eng
