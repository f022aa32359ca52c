#pragma once
// The controllers a player's saved data reaches, on an inactive holder so none of them starts
// up: the game controller, its local save over an in-memory preference store, the sound and
// fashion-trend controllers. For the save and merge fuzz targets.

#include <memory>

#include "audio/SoundController.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "game/GameController.h"
#include "game/GameServices.h"
#include "game/SaveGame.h"
#include "scoring/FashionTrendController.h"

namespace fuzzing {

struct PlayerRig {
    eng::Scene scene;
    std::unique_ptr<eng::PreferenceStore> prefs = eng::PreferenceStore::OpenInMemory();
    GameServices services;
    GameController* gc = nullptr;
    SaveGame* save = nullptr;

    PlayerRig() {
        services.preferences = prefs.get();
        eng::Object& holder = scene.CreateObject("Controllers");
        holder.SetActive(false);
        gc = holder.AddComponent<GameController>();
        save = holder.AddComponent<SaveGame>();
        auto* sound = holder.AddComponent<SoundController>();
        auto* trends = holder.AddComponent<FashionTrendController>();
        gc->services = &services;
        gc->saveGame = eng::Ref<SaveGame>(save);
        gc->soundCont = eng::Ref<SoundController>(sound);
        gc->ftCont = eng::Ref<FashionTrendController>(trends);
        save->gameCont = eng::Ref<GameController>(gc);
        save->services = &services;
    }

    // A new player's state before each input, so no run depends on the one before.
    void Reset() {
        gc->playerData = PlayerData();
        gc->playerData.wearing = {{"HD", "CH_HD_Bob01"}, {"TP", "CH_TP_Tank01_Ocean"}, {"BT", "CH_BT_Jeans01"},
                                  {"FT", "CH_FT_Heels01"}, {"FC", "CH_FC_Face01"}};
        save->lastSaved = eng::DateTime::MinValue();
        save->gameOpened = 0;
        prefs->DeleteAll();
    }
};

}  // namespace fuzzing
