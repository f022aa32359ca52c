#pragma once
// The developer menu, reached from Settings by players whose server data allows it.

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Label;
class Object;
class Scene;
}  // namespace eng

class GameController;

class DebugMenuGUI : public eng::Component {
public:
    eng::Ref<eng::Label> costToContinueObject;
    eng::Ref<eng::Label> scoreLbl;      // not written by code
    eng::Ref<eng::Label> levelLbl;      // not written by code
    eng::Ref<eng::Label> pickupsLbl;    // not written by code
    eng::Ref<eng::Label> highScoreLbl;  // not written by code
    eng::Ref<eng::Object> mainPnl;      // the panel to return to
    eng::Ref<GameController> gameCont;
    eng::Ref<eng::Object> onState;   // big-head toggle, on face
    eng::Ref<eng::Object> offState;  // big-head toggle, off face
    bool btnBoolState = false;
    bool Exit = false;  // not read by code

    // The developer menu tree ("DebugMenu": "CostToContinue", "BigHeadButton" with "On" and
    // "Off", "CloseButton"), hidden, under parent.
    static DebugMenuGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- Main menu and developer menu (DebugMenuGUI.cpp) ---
    void Awake() override;  // first activation: btnBoolState from bigHeadMode
    void OpenMainMenu();
    void UpdateGUI(int32_t costToContinue);
    void ToggleBtnState();
};
