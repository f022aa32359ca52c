#pragma once
// A modal message box with a title, a message and OK or YES/NO buttons. Made by
// GameController.DoPopup from a template; reports the answer to its callback and destroys itself.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Label;
class Object;
class Scene;
}  // namespace eng

class PopupWindowGUI : public eng::Component {
public:
    CW_CLONEABLE(PopupWindowGUI)

    enum class PopupWindowMode : int32_t {
        OK = 0,
        YESNO = 1,
    };
    enum class PopupWindowResult : int32_t {
        OK = 0,
        YES = 1,
        NO = 2,
    };

    eng::Ref<eng::Object> panelOK;     // the row with the single OK button
    eng::Ref<eng::Object> panelYesNo;  // the row with YES and NO
    eng::Ref<eng::Label> titleText;
    eng::Ref<eng::Label> messageText;  // "\n" breaks lines
    std::function<void(bool)> callbackFunc;  // true for OK and YES, false for NO; or none

    // --- Popup window (PopupWindowGUI.cpp) ---
    // The popup template: a full-screen blocker holding a panel with "TitleText", "MessageText",
    // "PanelOK" (button "OKButton") and "PanelYesNo" (buttons "YesButton" and "NoButton").
    static eng::Object& CreateTemplate(eng::Scene& scene);
    // Binds this copy's buttons to OnOK / OnYes / OnNo (a copied button starts without listeners).
    void Awake() override;
    // Points the references inside a copied popup at the copy's own parts.
    void RemapRefs(const eng::CloneMap& map) override;
    void Initialize(PopupWindowMode mode, const std::string& title, const std::string& message, std::function<void(bool)> callback);
    void OnOK();
    void OnYes();
    void OnNo();
    void ClosePopupWindow();
};
