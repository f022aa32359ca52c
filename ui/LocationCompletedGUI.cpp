#include "ui/LocationCompletedGUI.h"

void LocationCompletedGUI::Setup(GameController::GameMode /*mode*/, double /*score*/, double /*highScore*/, int32_t /*locNum*/, bool /*firstTime*/, int32_t /*coinzEarned*/, bool /*newClothing*/) {
    // Filled with the level-select and result screen work.
}
