#include "ui/GameGUI.h"

void GameGUI::Update() {
    // Filled with the HUD and game-over work.
}

void GameGUI::SetLevelName(const std::string& /*name*/) {
    // Filled with the HUD and game-over work.
}

void GameGUI::SetCoinzMultipliers(int32_t /*baseMultiplier*/, int32_t /*bonusMultiplier*/) {
    // Filled with the HUD and game-over work.
}

void GameGUI::SetFashionTrendBonusPct(int32_t /*bonusPct*/) {
    // Filled with the HUD and game-over work.
}
