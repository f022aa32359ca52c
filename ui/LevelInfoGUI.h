#pragma once
// The level-info curtain shown before each level; GameController.ShowLevelInfo fills its texts.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Button;
}  // namespace eng

class LevelInfoGUI : public eng::Component {
public:
    eng::Ref<eng::Button> levelInfoButton;  // the curtain's start button

    // --- Level select and result screens (LevelInfoGUI.cpp) ---
    void OnEnable() override;  // makes the start button interactable
};
