#include "ui/PopupWindowGUI.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

constexpr const char* kOKButton = "OKButton";
constexpr const char* kYesButton = "YesButton";
constexpr const char* kNoButton = "NoButton";

eng::RectTransform& AddRect(eng::Object& o) { return *o.AddComponent<eng::RectTransform>(); }

// A strip along the bottom or top edge of the parent, inset from the sides.
void Strip(eng::RectTransform& rt, float anchorY, float offsetY, float height, float sideInset) {
    rt.anchorMin = eng::Vector2(0.0f, anchorY);
    rt.anchorMax = eng::Vector2(1.0f, anchorY);
    rt.pivot = eng::Vector2(0.5f, anchorY);
    rt.anchoredPosition = eng::Vector2(0.0f, offsetY);
    rt.sizeDelta = eng::Vector2(-2.0f * sideInset, height);
}

eng::Label& AddLabel(eng::Object& o, float fontSize, bool bold) {
    eng::Label& label = *o.AddComponent<eng::Label>();
    label.fontSize = fontSize;
    label.bold = bold;
    label.color = eng::Vector4(0.15f, 0.1f, 0.2f, 1.0f);
    label.horizontalAlignment = eng::HorizontalAlignment::Center;
    label.verticalAlignment = eng::VerticalAlignment::Middle;
    return label;
}

void AddButton(eng::Scene& scene, eng::Object& row, const char* name, const char* caption, float x) {
    eng::Object& b = scene.CreateTemplateChild(name, row);
    AddRect(b).Place(eng::Vector2(0.5f), eng::Vector2(x, 0.0f), eng::Vector2(320.0f, 120.0f));
    b.AddComponent<eng::Image>()->color = eng::Vector4(0.93f, 0.0f, 0.54f, 1.0f);
    b.AddComponent<eng::Button>();
    eng::Object& text = scene.CreateTemplateChild("Text", b);
    AddRect(text).Stretch();
    eng::Label& label = AddLabel(text, 48.0f, true);
    label.color = eng::Vector4(1.0f);
    label.text = caption;
}

}  // namespace

eng::Object& PopupWindowGUI::CreateTemplate(eng::Scene& scene) {
    eng::Object& root = scene.CreateTemplate("PopupWindow");
    AddRect(root).Stretch();
    // The dimmed backdrop takes every press, so nothing behind the popup can be used.
    root.AddComponent<eng::Image>()->color = eng::Vector4(0.0f, 0.0f, 0.0f, 0.6f);

    eng::Object& panel = scene.CreateTemplateChild("Panel", root);
    AddRect(panel).Place(eng::Vector2(0.5f), eng::Vector2(0.0f), eng::Vector2(900.0f, 700.0f));
    panel.AddComponent<eng::Image>()->color = eng::Vector4(1.0f, 0.96f, 0.98f, 1.0f);

    eng::Object& title = scene.CreateTemplateChild("TitleText", panel);
    Strip(AddRect(title), 1.0f, -40.0f, 110.0f, 40.0f);
    eng::Label& titleLabel = AddLabel(title, 60.0f, true);

    eng::Object& message = scene.CreateTemplateChild("MessageText", panel);
    AddRect(message).Stretch(eng::Vector2(50.0f, 200.0f), eng::Vector2(50.0f, 160.0f));
    eng::Label& messageLabel = AddLabel(message, 40.0f, false);

    eng::Object& rowOK = scene.CreateTemplateChild("PanelOK", panel);
    Strip(AddRect(rowOK), 0.0f, 40.0f, 130.0f, 40.0f);
    AddButton(scene, rowOK, kOKButton, "OK", 0.0f);

    eng::Object& rowYesNo = scene.CreateTemplateChild("PanelYesNo", panel);
    Strip(AddRect(rowYesNo), 0.0f, 40.0f, 130.0f, 40.0f);
    AddButton(scene, rowYesNo, kYesButton, "YES", -190.0f);
    AddButton(scene, rowYesNo, kNoButton, "NO", 190.0f);
    rowYesNo.SetActive(false);

    PopupWindowGUI& gui = *root.AddComponent<PopupWindowGUI>();
    gui.panelOK = eng::Ref<eng::Object>(&rowOK);
    gui.panelYesNo = eng::Ref<eng::Object>(&rowYesNo);
    gui.titleText = eng::Ref<eng::Label>(&titleLabel);
    gui.messageText = eng::Ref<eng::Label>(&messageLabel);
    return root;
}

void PopupWindowGUI::RemapRefs(const eng::CloneMap& map) {
    map.Remap(panelOK);
    map.Remap(panelYesNo);
    map.Remap(titleText);
    map.Remap(messageText);
}

void PopupWindowGUI::Awake() {
    const eng::Ref<PopupWindowGUI> self(this);
    const auto bind = [&](const eng::Ref<eng::Object>& row, const char* name, void (PopupWindowGUI::*handler)()) {
        eng::Object* button = row ? row->FindDescendant(name) : nullptr;
        eng::Button* b = button ? button->GetComponent<eng::Button>() : nullptr;
        if (!b) {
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
    std::function<void(bool)> callback = std::move(callbackFunc);
    callbackFunc = nullptr;
    if (callback) callback(result);
}

}  // namespace

void PopupWindowGUI::OnOK() {
    ClosePopupWindow();
    Answer(callbackFunc, true);
}

void PopupWindowGUI::OnYes() {
    ClosePopupWindow();
    Answer(callbackFunc, true);
}

void PopupWindowGUI::OnNo() {
    ClosePopupWindow();
    Answer(callbackFunc, false);
}

void PopupWindowGUI::ClosePopupWindow() {
    if (eng::Object* o = gameObject()) scene().Destroy(o);
}
