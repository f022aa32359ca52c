#include "ui/MainMenuGUI.h"

void MainMenuGUI::Awake() {
    // Filled with the main and developer menu work.
}

void MainMenuGUI::Open() {
    // Filled with the main and developer menu work.
}

eng::Routine MainMenuGUI::OpenSplashScreen() {
    // Filled with the main and developer menu work.
    co_return;
}
