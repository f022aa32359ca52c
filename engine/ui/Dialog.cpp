/*
 * Builds a modal card from a spec, runs it and reports one answer. Open first adds up the card's
 * height, then places the rows from the top down with the buttons at the bottom, and wires fields
 * and buttons back to the dialog. Button presses, Enter in the last field and Press all go through
 * Button::Click and so reach Close only when the button is interactable; the countdown in Update
 * calls Close directly. Close collects the texts, destroys the object and then runs the callback.
 * The widget lists keep the order of the spec's lists, and lookups pair them by index.
 */
#include "engine/ui/Dialog.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiBuild.h"

namespace eng {
namespace {

constexpr float kPad = 48.0f;
constexpr float kTitleHeight = 96.0f;
constexpr float kCaptionHeight = 44.0f;
constexpr float kCaptionGap = 8.0f;  // between a caption and its box
constexpr float kFieldHeight = 96.0f;
constexpr float kStatusHeight = 56.0f;
constexpr float kButtonHeight = 116.0f;
constexpr float kGap = 20.0f;
constexpr float kButtonGap = 30.0f;
constexpr float kScreenMargin = 40.0f;
constexpr float kMinMessageHeight = 60.0f;
constexpr float kMaxMessageHeight = 560.0f;

// The height the message takes at the body size in the dialog's width.
float MessageHeight(const std::string& message, float width) {
    // An empty message takes no height, though Open still leaves the gap above its row. Otherwise
    // the text is wrapped at the given width and the result kept in range: a block 30 high gives
    // 38, raised to 60, and one 700 high is cut to 560.
    if (message.empty()) return 0.0f;
    TextStyle style;
    style.size = ui::FontSize(ui::TextRole::Body);
    const TextBlock block = LayoutText(ParseRichText(message, style), 1.0f, width, UiTextMeasurer());
    return std::clamp(block.height + 8.0f, kMinMessageHeight, kMaxMessageHeight);
}

// Canvas size of the screen the dialog goes on.
Vector2 CanvasSize(const Object& parent) {
    const UiLayout l = ComputeLayout(parent);
    // Each axis falls back on its own when the parent's layout has no size there, so the width and
    // scale worked out from this stay usable.
    return Vector2(l.rect.width() > 0.0f ? l.rect.width() : 1080.0f, l.rect.height() > 0.0f ? l.rect.height() : 1920.0f);
}

std::string SecondsText(int seconds) { return Cat(seconds); }

}  // namespace

// The first match wins when names repeat. An unknown name and a field left empty both give an
// empty string.
std::string DialogResult::Field(const std::string& name) const {
    for (const auto& [key, text] : fields)
        if (key == name) return text;
    return {};
}

Dialog& Dialog::Open(Scene& scene, Object& parent, DialogSpec ask, Callback onResult) {
    using namespace ui;
    const Palette& palette = ask.palette;
    Object& root = Screen(scene, parent, "Dialog", ModalBackdrop::Dim, palette);
    Modal& modal = *root.GetComponent<Modal>();
    Dialog& dialog = *root.AddComponent<Dialog>();

    const Vector2 screen = CanvasSize(parent);
    const float width = std::min(ask.width, screen.x - 2.0f * kScreenMargin);
    const float inner = width - 2.0f * kPad;
    const float messageHeight = MessageHeight(ask.message, inner);
    // A countdown needs the status row even when the status text is empty, since Update writes the
    // seconds into it.
    const bool hasStatus = !ask.status.empty() || ask.countdownSeconds > 0.0f;
    // This sum must match the rows placed below, gaps included, or the buttons at the bottom would
    // overlap the rows or leave a hole. Without message, fields or status, a dialog with buttons
    // is 48 + 96 + 20 + 0 + 40 + 116 + 48 = 368 high; a field with a caption adds 20 + 44 + 8 + 96
    // = 168.
    float height = kPad + kTitleHeight + kGap + messageHeight;
    for (const DialogField& f : ask.fields)
        height += kGap + (f.caption.empty() ? 0.0f : kCaptionHeight + kCaptionGap) + kFieldHeight;
    if (hasStatus) height += kGap + kStatusHeight;
    if (!ask.buttons.empty()) height += kGap * 2.0f + kButtonHeight;
    height += kPad;

    Image& panel = RoundedPanel(scene, root, "Panel", anchors::kCenter, Vector2(0.0f), Vector2(width, height), palette.panel);
    Object& card = panel.object();
    // On a short screen (a landscape window) the whole card is drawn smaller, so it fits.
    const float room = screen.y - 2.0f * kScreenMargin;
    // Scaling the card shrinks its children with it, so the rows keep their unscaled sizes. With
    // 1080 units of screen height the room is 1000, and a card 1250 high is drawn at 0.8.
    if (height > room && room > 0.0f) card.SetLocalScale(Vector3(room / height, room / height, 1.0f));
    float y = -kPad;  // from the card's top edge, downward
    // Where the next row of that height goes (its top edge, as kTop places it), under the rows
    // before it.
    auto row = [&](float rowHeight) -> Vector2 {
        const Vector2 at(0.0f, y);
        // The title starts at -48, and after its 96 and a gap of 20 the message starts at -164.
        // Gaps are taken off y by the callers, not here.
        y -= rowHeight;
        return at;
    };

    Label& title = StyledText(scene, card, "TitleText", anchors::kTop, row(kTitleHeight), Vector2(inner, kTitleHeight),
                              ask.title, TextRole::Heading, palette);
    title.color = palette.panelText;
    dialog.title_ = Ref<Label>(&title);
    y -= kGap;
    Label& message = StyledText(scene, card, "MessageText", anchors::kTop, row(messageHeight),
                                Vector2(inner, messageHeight), ask.message, TextRole::Body, palette);
    message.color = palette.panelText;
    dialog.message_ = Ref<Label>(&message);

    for (size_t i = 0; i < ask.fields.size(); ++i) {
        const DialogField& f = ask.fields[i];
        y -= kGap;
        if (!f.caption.empty()) {
            Label& caption = StyledText(scene, card, "Caption_" + f.name, anchors::kTop, row(kCaptionHeight),
                                        Vector2(inner, kCaptionHeight), f.caption, TextRole::Caption, palette);
            caption.horizontalAlignment = HorizontalAlignment::Left;
            y -= kCaptionGap;
        }
        TextField& field = TextEntry(scene, card, "Field_" + f.name, anchors::kTop, row(kFieldHeight),
                                     Vector2(inner, kFieldHeight), f.placeholder, f.maxLength, palette);
        field.SetText(f.text);
        dialog.fields_.emplace_back(&field);
        // The listener holds a Ref, not the reference, because the dialog can be gone when the
        // event is raised; it then does nothing. The index is captured by value, as the loop
        // variable does not outlive the loop.
        const Ref<Dialog> self(&dialog);
        field.onSubmit += [self, i] {
            if (Dialog* d = self.get()) d->OnFieldSubmitted(i);
        };
    }

    if (hasStatus) {
        y -= kGap;
        Label& status = StyledText(scene, card, "StatusText", anchors::kTop, row(kStatusHeight),
                                   Vector2(inner, kStatusHeight), ask.status, TextRole::Caption, palette);
        dialog.status_ = Ref<Label>(&status);
    }

    if (!ask.buttons.empty()) {
        Object& buttons = scene.CreateObject("Buttons", &card);
        auto* rowRect = buttons.AddComponent<RectTransform>();
        rowRect->Place(anchors::kBottom, Vector2(0.0f, kPad), Vector2(inner, kButtonHeight));
        const auto n = static_cast<float>(ask.buttons.size());
        // Buttons share the inner width but stop growing at 420. At an inner width of 804, two
        // buttons get (804 - 30) / 2 = 387 each and a single one gets 420.
        const float buttonWidth = std::min(420.0f, (inner - kButtonGap * (n - 1.0f)) / n);
        for (size_t i = 0; i < ask.buttons.size(); ++i) {
            const DialogButton& b = ask.buttons[i];
            // Centres the row around 0: two buttons 387 wide sit at -208.5 and 208.5, and with an
            // odd count the middle one is at 0.
            const float x = (static_cast<float>(i) - (n - 1.0f) * 0.5f) * (buttonWidth + kButtonGap);
            Button& button = StyledButton(scene, buttons, "Button_" + b.id, anchors::kCenter, Vector2(x, 0.0f),
                                          Vector2(buttonWidth, kButtonHeight), b.caption, b.role, palette);
            const Ref<Dialog> self(&dialog);
            const std::string id = b.id;
            button.onClick += [self, id] {
                if (Dialog* d = self.get()) d->Close(id);
            };
            dialog.buttons_.emplace_back(b.id, Ref<Button>(&button));
        }
    }

    // From here on ask is moved from, and palette, which refers into it, must not be read either;
    // the code below uses asked_.
    dialog.asked_ = std::move(ask);
    dialog.onResult_ = std::move(onResult);
    dialog.secondsLeft_ = std::max(0.0f, dialog.asked_.countdownSeconds);
    if (Button* cancel = dialog.ButtonFor(dialog.asked_.cancelId)) modal.cancelButton = Ref<Button>(cancel);
    // Without fields the first button becomes the default focus. With neither, the modal's default
    // focus is left as it was.
    if (!dialog.fields_.empty())
        modal.defaultFocus = Ref<Component>(dialog.fields_.front().get());
    else if (!dialog.buttons_.empty())
        modal.defaultFocus = Ref<Component>(dialog.buttons_.front().second.get());
    dialog.Update();  // the countdown text and the buttons' state from the first frame
    if (!dialog.fields_.empty()) dialog.fields_.front()->Focus();
    return dialog;
}

TextField* Dialog::FieldNamed(const std::string& name) const {
    for (size_t i = 0; i < fields_.size() && i < asked_.fields.size(); ++i)
        if (asked_.fields[i].name == name) return fields_[i].get();
    return nullptr;
}

// An empty id finds nothing, even if a button was given an empty id. Open relies on this when the
// spec names no cancel button.
Button* Dialog::ButtonFor(const std::string& id) const {
    if (id.empty()) return nullptr;
    for (const auto& [key, button] : buttons_)
        if (key == id) return button.get();
    return nullptr;
}

void Dialog::SetMessage(const std::string& message) {
    if (Label* l = message_.get()) {
        l->text = message;
        l->SetDirty();
    }
}

void Dialog::SetStatus(const std::string& status) {
    if (Label* l = status_.get()) {
        l->text = status;
        l->SetDirty();
    } else {
        Log::Warning("Dialog.SetStatus: the dialog was opened without a status line; the status is not shown");
    }
}

bool Dialog::FieldsFilled() const {
    // True for a dialog without fields, and a field that no longer exists does not hold the
    // buttons back. Any character counts as filled, spaces included.
    return std::all_of(fields_.begin(), fields_.end(), [](const Ref<TextField>& f) { return !f || !f->text().empty(); });
}

// Goes through Click, so a button waiting for its fields refuses and this returns false. It also
// returns false after closing and for an unknown id.
bool Dialog::Press(const std::string& id) {
    Button* button = closed_ ? nullptr : ButtonFor(id);
    return button && button->Click();
}

void Dialog::OnFieldSubmitted(size_t index) {
    // With three fields, Enter in field 0 or 1 moves the focus on; in field 2 the test is 3 < 3
    // and the default button is pressed.
    if (index + 1 < fields_.size()) {
        if (TextField* next = fields_[index + 1].get()) next->Focus();
        return;
    }
    // Without a default id the first button is used; without buttons the id is empty and Press
    // does nothing.
    const std::string id = !asked_.defaultId.empty() ? asked_.defaultId : buttons_.empty() ? std::string() : buttons_.front().first;
    Press(id);
}

void Dialog::Close(const std::string& buttonId, bool timedOut) {
    if (closed_) return;  // one answer, even for two presses in the frame it goes
    closed_ = true;
    DialogResult result;
    result.button = buttonId;
    result.timedOut = timedOut;
    // The texts must be read before the object is destroyed. A field that is already gone still
    // gets its entry, with an empty text.
    for (size_t i = 0; i < fields_.size() && i < asked_.fields.size(); ++i)
        result.fields.emplace_back(asked_.fields[i].name, fields_[i] ? fields_[i]->text() : std::string());
    // Moved to a local, so that the callback runs last without touching the dialog's members and
    // may open another dialog.
    Callback callback = std::move(onResult_);
    onResult_ = nullptr;
    if (Object* o = gameObject()) scene().Destroy(o);
    if (callback) callback(result);
}

void Dialog::Update() {
    if (closed_) return;
    const bool filled = FieldsFilled();
    // Set again on every Update, so code cannot keep its own interactable value on a button that
    // needs fields. The other buttons are left alone.
    for (size_t i = 0; i < buttons_.size() && i < asked_.buttons.size(); ++i)
        if (Button* b = buttons_[i].second.get())
            if (asked_.buttons[i].needsFields) b->interactable = filled;
    if (asked_.countdownSeconds <= 0.0f) return;
    // shownSeconds_ is -1 until the first pass, the one made by Open, so no frame time is taken
    // off before the full count has been shown.
    if (shownSeconds_ >= 0) secondsLeft_ = std::max(0.0f, secondsLeft_ - time().deltaTime);
    // Rounding up shows 10 for 9.98 seconds left and 1 for 0.4; 0 appears only when the time is
    // up. The label is rewritten only when this number changes.
    const int whole = static_cast<int>(std::ceil(secondsLeft_));
    if (whole != shownSeconds_) {
        shownSeconds_ = whole;
        if (Label* l = status_.get()) {
            l->text = asked_.countdownText ? asked_.countdownText(whole) : SecondsText(whole);
            l->SetDirty();
        }
    }
    if (secondsLeft_ <= 0.0f) Close({}, true);
}

}  // namespace eng
