#pragma once
// Keeps the player's progress in the device's preference store and, on request, copies it to
// the back-end's per-player user data. Also keeps the time of the last local save, which the
// server merge compares with the server's record times.

#include <cstdint>

#include "engine/core/DateTime.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class GameController;
struct GameServices;

class SaveGame : public eng::Component {
public:
    eng::DateTime lastSaved;    // last local save that updated it, UTC; MinValue until then
    int32_t gameOpened = 0;     // times the game was opened before this run
    int32_t loggedInToday = 0;  // nothing reads or writes it
    eng::Ref<GameController> gameCont;

    // Platform services (set by the scene builder; not owned).
    const GameServices* services = nullptr;

    // --- Local save (SaveGame.cpp) ---
    void Save(bool local, bool server, bool updateLastSaved);
    void SaveWearing(bool local, bool server, bool updateLastSaved);
    void ResetSavedTrends();
    void Load();
};
