#include "ui/LevelSelectGUI.h"

void LevelSelectGUI::Refresh() {
    // Filled with the level-select and result screen work.
}
