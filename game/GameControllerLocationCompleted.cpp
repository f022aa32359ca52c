/*
 * Closes the completed-location screen and returns the player to a refreshed level select; a
 * screen that is missing is skipped.
 */
#include "game/GameController.h"

#include "engine/scene/Object.h"
#include "ui/LevelSelectGUI.h"
#include "ui/LocationCompletedGUI.h"

void GameController::LocationCompletedContinue() {
    if (LocationCompletedGUI* result = locCompletedGUI.get()) result->object().SetActive(false);
    if (LevelSelectGUI* select = levelSelectMenu.get()) {
        select->Refresh();
        select->object().SetActive(true);
    }
}
