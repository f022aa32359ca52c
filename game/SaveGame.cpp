#include "game/SaveGame.h"

void SaveGame::Save(bool /*local*/, bool /*server*/, bool /*updateLastSaved*/) {
    // Filled with the local-save work.
}

void SaveGame::SaveWearing(bool /*local*/, bool /*server*/, bool /*updateLastSaved*/) {
    // Filled with the local-save work.
}

void SaveGame::ResetSavedTrends() {
    // Filled with the local-save work.
}

void SaveGame::Load() {
    // Filled with the local-save work.
}
