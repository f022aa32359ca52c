/*
 * Builds the tree of a message box once as a template, then gives each copy its own button
 * listeners, texts and callback. CreateTemplate stores references to the two button rows and the
 * two labels; in a copy these must be remapped before Awake runs, because Awake looks for the
 * buttons through them. Initialize then picks the row to show, points the keys at its buttons and
 * keeps the callback. A press goes through a button's listener to its handler, which schedules the
 * removal of the popup first and hands out the answer afterwards.
 */
#include "ui/PopupWindowGUI.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "ui/ScreenStyle.h"

namespace {

// These names tie three places together: CreateTemplate gives them to the buttons, and Awake and
// Initialize find the buttons by them.
constexpr const char* kOKButton = "OKButton";
constexpr const char* kYesButton = "YesButton";
constexpr const char* kNoButton = "NoButton";

// A strip along the bottom or top edge of the parent, inset from the sides.
void Strip(eng::RectTransform& rt, float anchorY, float offsetY, float height, float sideInset) {
    // anchorY serves as both anchor and pivot, so offsetY counts from the edge itself: with 0 a
    // positive offset moves the strip up from the bottom, with 1 a negative one moves it down from
    // the top.
    rt.anchorMin = eng::Vector2(0.0f, anchorY);
    rt.anchorMax = eng::Vector2(1.0f, anchorY);
    rt.pivot = eng::Vector2(0.5f, anchorY);
    rt.anchoredPosition = eng::Vector2(0.0f, offsetY);
    // The width is relative to the parent because the anchors span it: an inset of 40 gives -80,
    // so the strip in the 900 wide panel is 820 wide.
    rt.sizeDelta = eng::Vector2(-2.0f * sideInset, height);
}

// Both button rows get this same place, 40 above the panel's bottom edge and 130 high, so they
// would overlap if shown together.
eng::Object& Row(eng::Scene& scene, eng::Object& panel, const char* name) {
    eng::Object& row = scene.CreateTemplateChild(name, panel);
    Strip(*row.AddComponent<eng::RectTransform>(), 0.0f, 40.0f, 130.0f, 40.0f);
    return row;
}

}  // namespace

eng::Object& PopupWindowGUI::CreateTemplate(eng::Scene& scene) {
    using namespace eng::ui;
    const Palette palette = screen_style::Popup();
    eng::Object& root = scene.CreateTemplate("PopupWindow");
    root.AddComponent<eng::RectTransform>()->Stretch();
    // A modal over a dimmed screen: every press lands on it, so nothing behind can be used.
    auto* modal = root.AddComponent<eng::Modal>();
    modal->backdrop = eng::ModalBackdrop::Dim;
    modal->backdropColor = palette.dim;
    modal->focusColor = palette.focus;

    eng::Object& panel =
        RoundedPanel(scene, root, "Panel", eng::anchors::kCenter, eng::Vector2(0.0f), eng::Vector2(900.0f, 700.0f), palette.panel)
            .object();

    eng::Label& titleLabel = StyledText(scene, panel, "TitleText", eng::anchors::kCenter, eng::Vector2(0.0f), eng::Vector2(0.0f),
                                        "", TextRole::Heading, palette);
    // Replaces the centre anchor and zero size passed just above; the title ends up between 40 and
    // 150 units below the panel's top edge.
    Strip(*titleLabel.object().GetComponent<eng::RectTransform>(), 1.0f, -40.0f, 110.0f, 40.0f);
    titleLabel.fontSize = 60.0f;
    titleLabel.color = palette.panelText;

    eng::Label& messageLabel = StyledText(scene, panel, "MessageText", eng::anchors::kCenter, eng::Vector2(0.0f),
                                          eng::Vector2(0.0f), "", TextRole::Body, palette);
    // The margins leave 800 x 340 of the 900 x 700 panel for the message, between the title strip
    // and the button rows, whose upper edge is 170 above the panel's bottom.
    messageLabel.object().GetComponent<eng::RectTransform>()->Stretch(eng::Vector2(50.0f, 200.0f), eng::Vector2(50.0f, 160.0f));
    messageLabel.color = palette.panelText;

    const eng::Vector2 buttonSize(320.0f, 120.0f);
    eng::Object& rowOK = Row(scene, panel, "PanelOK");
    eng::Button& ok = StyledButton(scene, rowOK, kOKButton, eng::anchors::kCenter, eng::Vector2(0.0f), buttonSize, "OK",
                                   ButtonRole::Primary, palette);
    eng::Object& rowYesNo = Row(scene, panel, "PanelYesNo");
    // With centres at -190 and 190 and a width of 320, YES covers -350 to -30 and NO 30 to 350,
    // which leaves a gap of 60 and stays inside the 820 wide row.
    StyledButton(scene, rowYesNo, kYesButton, eng::anchors::kCenter, eng::Vector2(-190.0f, 0.0f), buttonSize, "YES",
                 ButtonRole::Primary, palette);
    eng::Button& no = StyledButton(scene, rowYesNo, kNoButton, eng::anchors::kCenter, eng::Vector2(190.0f, 0.0f), buttonSize,
                                   "NO", ButtonRole::Secondary, palette);
    // The template rests in its OK form, and that is what Initialize leaves showing for a mode it
    // does not know.
    rowYesNo.SetActive(false);
    for (eng::Button* b : {&ok, &no})
        if (eng::Label* caption = CaptionOf(*b)) caption->fontSize = 48.0f;
    // The YES button was not kept in a variable when it was built, so it is fetched by name to get
    // the same caption size as the other two.
    if (eng::Object* yes = rowYesNo.FindDirectChild(kYesButton))
        if (eng::Label* caption = CaptionOf(*yes->GetComponent<eng::Button>())) caption->fontSize = 48.0f;

    PopupWindowGUI& gui = *root.AddComponent<PopupWindowGUI>();
    // These references point into the template itself; a copy needs RemapRefs before it can use
    // them.
    gui.panelOK = eng::Ref<eng::Object>(&rowOK);
    gui.panelYesNo = eng::Ref<eng::Object>(&rowYesNo);
    gui.titleText = eng::Ref<eng::Label>(&titleLabel);
    gui.messageText = eng::Ref<eng::Label>(&messageLabel);
    return root;
}

// A new reference field that points inside the popup has to be added here too, or a copy would go
// on changing the template's part instead of its own.
void PopupWindowGUI::RemapRefs(const eng::CloneMap& map) {
    map.Remap(panelOK);
    map.Remap(panelYesNo);
    map.Remap(titleText);
    map.Remap(messageText);
}

void PopupWindowGUI::Awake() {
    // Listeners hold a checked reference instead of a bare this, so a press that arrives when the
    // popup is gone does nothing.
    const eng::Ref<PopupWindowGUI> self(this);
    const auto bind = [&](const eng::Ref<eng::Object>& row, const char* name, void (PopupWindowGUI::*handler)()) {
        // The search starts at the row, so both rows are bound whatever mode is shown, and a
        // missing row counts as a missing button.
        eng::Object* button = row ? row->FindDescendant(name) : nullptr;
        eng::Button* b = button ? button->GetComponent<eng::Button>() : nullptr;
        if (!b) {
            // A missing button is logged and skipped; the remaining ones are still bound.
            eng::Log::Error(eng::Cat("PopupWindowGUI: no ", name, " button in '", object().name(), "'"));
            return;
        }
        b->onClick += [self, handler] {
            if (PopupWindowGUI* popup = self.get()) (popup->*handler)();
        };
    };
    bind(panelOK, kOKButton, &PopupWindowGUI::OnOK);
    bind(panelYesNo, kYesButton, &PopupWindowGUI::OnYes);
    bind(panelYesNo, kNoButton, &PopupWindowGUI::OnNo);
}

// Missing rows, labels or a missing modal are skipped without an error. An empty callback is
// allowed, and a second call replaces the earlier callback without answering it.
void PopupWindowGUI::Initialize(PopupWindowMode mode, const std::string& title, const std::string& message, std::function<void(bool)> callback) {
    eng::Object* rowOK = panelOK.get();
    eng::Object* rowYesNo = panelYesNo.get();
    switch (mode) {
        case PopupWindowMode::YESNO:
            if (rowOK) rowOK->SetActive(false);
            if (rowYesNo) rowYesNo->SetActive(true);
            break;
        case PopupWindowMode::OK:
            if (rowOK) rowOK->SetActive(true);
            if (rowYesNo) rowYesNo->SetActive(false);
            break;
        default:
            break;  // an unknown mode keeps the rows as the template has them
    }
    // Keys: Escape answers NO (OK on an OK popup); the keys' first focus is on OK or YES.
    if (auto* modal = object().GetComponent<eng::Modal>()) {
        // Goes by the row that is really switched on, not by the mode, so the keys match what the
        // player sees even after an unknown mode.
        const bool yesNo = rowYesNo && rowYesNo->activeSelf();
        eng::Object* row = yesNo ? rowYesNo : rowOK;
        eng::Object* cancel = row ? row->FindDescendant(yesNo ? kNoButton : kOKButton) : nullptr;
        eng::Object* first = row ? row->FindDescendant(yesNo ? kYesButton : kOKButton) : nullptr;
        modal->cancelButton = eng::Ref<eng::Button>(cancel ? cancel->GetComponent<eng::Button>() : nullptr);
        modal->defaultFocus = eng::Ref<eng::Component>(first ? first->GetComponent<eng::Button>() : nullptr);
    }
    if (eng::Label* t = titleText.get()) {
        t->text = title;
        t->SetDirty();
    }
    if (eng::Label* m = messageText.get()) {
        m->text = message;
        m->SetDirty();
    }
    callbackFunc = std::move(callback);
}

namespace {

// The answer goes out once: a second press in the same frame (the object is only removed at
// the end of it) finds no callback left.
void Answer(std::function<void(bool)>& callbackFunc, bool result) {
    // The callback moves to a local before the call, so it stays alive while it runs and the
    // popup's field is already empty if the callback leads back here. The explicit reset is needed
    // because a moved-from std::function may still hold something.
    std::function<void(bool)> callback = std::move(callbackFunc);
    callbackFunc = nullptr;
    if (callback) callback(result);
}

}  // namespace

// Reading callbackFunc after closing works because the object stays until the end of the frame. A
// callback that opens another popup finds this one already marked for removal.
void PopupWindowGUI::OnOK() {
    ClosePopupWindow();
    Answer(callbackFunc, true);
}

void PopupWindowGUI::OnYes() {
    ClosePopupWindow();
    Answer(callbackFunc, true);
}

// The one handler that answers false; Escape on a YES/NO popup leads here as well, through the
// modal's cancel button.
void PopupWindowGUI::OnNo() {
    ClosePopupWindow();
    Answer(callbackFunc, false);
}

// Removes the popup without an answer: called by itself, it leaves the callback uncalled.
void PopupWindowGUI::ClosePopupWindow() {
    if (eng::Object* o = gameObject()) scene().Destroy(o);
}
