#include "ui/LevelInfoGUI.h"

void LevelInfoGUI::OnEnable() {
    // Filled with the level-select and result screen work.
}
