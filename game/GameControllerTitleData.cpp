#include "game/GameController.h"

void GameController::OnGotTitleData(const TitleDataMap& /*data*/) {
    // Filled with the title-data work.
}

void GameController::OnGotTitleDataError(const std::string& /*error*/) {
    // Filled with the title-data work.
}

void GameController::ApplyTitleData() {
    // Filled with the title-data work.
}

void GameController::CheckLatestVersion(const std::string& /*latestVersion*/) {
    // Filled with the title-data work.
}
