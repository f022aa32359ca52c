#pragma once
// The level-info curtain shown before each level; GameController.ShowLevelInfo fills its texts.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Button;
class Object;
class Scene;
}  // namespace eng

class LevelInfoGUI : public eng::Component {
public:
    eng::Ref<eng::Button> levelInfoButton;  // the curtain's start button

    // The level-info curtain ("LevelInfo": "Curtains" with "LocationName", "LocationBackground"
    // and "LevelInfoPanel" with "Level Title", "Level Description", "Level Quote",
    // "Level Continue"; "StartButton"), hidden, under parent.
    static LevelInfoGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- Level select and result screens (LevelInfoGUI.cpp) ---
    void OnEnable() override;  // makes the start button interactable
};
