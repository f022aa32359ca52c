#pragma once
// The few components a save touches, on an inactive holder object (so none of them runs its
// start-up), with a preference store in a GameServices struct. Shared by the save tests and
// the crash helper program.

#include <memory>
#include <string>

#include "audio/SoundController.h"
#include "engine/core/DateTime.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "game/GameController.h"
#include "game/GameServices.h"
#include "game/SaveGame.h"
#include "scoring/FashionTrendController.h"

struct SaveRig {
    eng::Scene scene;
    std::unique_ptr<eng::PreferenceStore> prefs;
    GameServices services;
    GameController* gc = nullptr;
    SaveGame* save = nullptr;
    SoundController* sound = nullptr;
    FashionTrendController* trends = nullptr;

    explicit SaveRig(std::unique_ptr<eng::PreferenceStore> store) : prefs(std::move(store)) {
        services.preferences = prefs.get();
        eng::Object& holder = scene.CreateObject("Controllers");
        holder.SetActive(false);
        gc = holder.AddComponent<GameController>();
        save = holder.AddComponent<SaveGame>();
        sound = holder.AddComponent<SoundController>();
        trends = holder.AddComponent<FashionTrendController>();
        gc->services = &services;
        gc->saveGame = eng::Ref<SaveGame>(save);
        gc->soundCont = eng::Ref<SoundController>(sound);
        gc->ftCont = eng::Ref<FashionTrendController>(trends);
        save->gameCont = eng::Ref<GameController>(gc);
        save->services = &services;
        // The start-up defaults a load builds on.
        for (auto& d : gc->playerData.locationCompletedDateTime) d = eng::DateTime(1970, 1, 1);
        gc->playerData.wearing = {{"HD", "CH_HD_Bob01"}, {"TP", "CH_TP_Tank01_Ocean"}, {"BT", "CH_BT_Jeans01"},
                                  {"FT", "CH_FT_Heels01"}, {"FC", "CH_FC_Face01"}};
    }

    // Every saved value derived from one number, so a reader can tell a whole save from a mix.
    void FillFrom(int32_t n) {
        PlayerData& pd = gc->playerData;
        save->gameOpened = n;
        gc->didCharSelect = n % 2 == 1;
        pd.followers = static_cast<double>(n) * 10.5;
        pd.bestWorldTourScore = static_cast<double>(n) * 3;
        pd.coins = n;
        pd.lastLocationCompleted = n % 4;
        pd.worldTourUnlocked = n % 3 == 0;
        sound->soundMute = n % 5 == 0;
        sound->musicMute = n % 7 == 0;
        for (size_t i = 0; i < pd.locationCompletedDateTime.size(); ++i)
            pd.locationCompletedDateTime[i] = eng::DateTime(2020, 1, 1).AddSeconds(static_cast<double>(n) + double(i));
        pd.gotLinkGoogleReward = n % 11 == 0;
        pd.gotLinkFacebookReward = n % 13 == 0;
        trends->savedTrends = "red,floral," + std::to_string(n);
    }
};
