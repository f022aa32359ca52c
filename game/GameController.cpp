/*
 * Brings the game from a loaded scene to its first screen, then answers the menu buttons. Start
 * fills the player record with defaults, lets the local save override them, shows a menu, and
 * subscribes the back-end handlers before it asks for the login; the answers then reach the game
 * through those handlers. Controllers are looked up through references that may be empty, and a
 * missing one skips its step while start-up goes on, except that without the back-end wrapper
 * there is no login. The handlers write to the same playerData, so the defaults and the save must
 * be in place before the login begins.
 */
#include "game/GameController.h"

#include "audio/SoundController.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/NotificationController.h"
#include "game/SaveGame.h"
#include "online/CurrencyStoreGUI.h"
#include "online/PlayFabWrappers.h"
#include "ui/LevelSelectGUI.h"
#include "ui/MainMenuGUI.h"
#include "ui/SettingsGUI.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

// Handlers hold the controller weakly: an event source that outlives it (the device) then
// finds the handler inert instead of dangling.
template <typename... Args>
void Subscribe(eng::Event<Args...>& event, GameController& gc, void (GameController::*handler)(Args...)) {
    // Args is deduced from the event and from the handler alike, so a handler whose parameter
    // types differ from the event's does not compile.
    eng::Ref<GameController> self(&gc);
    event.Subscribe([self, handler](Args... args) {
        if (GameController* g = self.get()) (g->*handler)(args...);
    });
}

// Turns an outfit, ordered by category position, into the keyed form the player record uses. Entry
// i of the outfit belongs to key i of categoryAbbrev, so the two must keep the same order.
WornItems WornFrom(const WardrobeGUI::Outfit& outfit) {
    WornItems worn;
    for (size_t i = 0; i < WardrobeGUI::kCategoryCount; ++i) worn[WardrobeGUI::categoryAbbrev[i]] = outfit[i];
    return worn;
}

// A null object is passed over, so callers can hand in a screen the scene may lack.
void Show(eng::Object* o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

// The start-up runs in Start, not Awake: Awake of every component has run by then (the
// scene builder wires everything before the scene's Awake pass), so the music playlists,
// the wrapper's service set-up and the screens' own set-up are in place when it uses them.
void GameController::Start() {
    // 1-4: the player record's defaults, which the local save then overrides.
    playerData.hasDeveloperMenu = false;
    playerData.bonusCoinz = 0;
    playerData.worldTourUnlocked = false;
    playerData.hasGoogleLinked = false;
    playerData.hasFacebookLinked = false;
    // -1 stands for no location completed, since the location indexes start at 0 with LONDON.
    playerData.lastLocationCompleted = -1;
    // The text reads the same with the day or the month first, and the fallback is the same date.
    const eng::DateTime epoch = eng::Culture::ParseDateTime("01/01/1970").value_or(eng::DateTime(1970, 1, 1));
    for (auto& when : playerData.locationCompletedDateTime) when = epoch;
    if (WardrobeGUI* wardrobe = wardrobeGUI.get())
        playerData.wearing = WornFrom(wardrobe->defaultItems);
    else
        eng::Log::Warning("GameController: no wardrobe, the default outfit is unknown");
    storeContents = StoreContents();

    // 5-8: the interface, the save and the first screen.
    Show(mainCanvas.get(), true);
    // ResCheck finds the canvas by name among the active objects, so it runs after the canvas is
    // shown.
    ResCheck();
    if (SaveGame* save = saveGame.get())
        save->Load();
    else
        eng::Log::Warning("GameController: no SaveGame, starting without the local save");
    // Tested after Load, so a choice brought back by the save counts. With none, didCharSelect is
    // still false and character selection comes first.
    if (didCharSelect)
        Show(mainMenu ? mainMenu->gameObject() : nullptr, true);
    else
        Show(charSelectMenu.get(), true);

    // 9-11: music, notifications, push.
    if (SoundController* sound = soundCont.get()) {
        sound->PlayMenuMusic();
        sound->MoveToNextGameSong();
        sound->LoadGameMusic();
    }
    if (NotificationController* push = pushCont.get()) push->SetupLocalNotifications();
    SetupFirebase();

    // The application's focus and pause, as the device reports them.
    if (services && services->device) {
        Subscribe(services->device->onFocusChanged, *this, &GameController::OnApplicationFocus);
        Subscribe(services->device->onPauseChanged, *this, &GameController::OnApplicationPause);
    }

    // 12-13: the back-end handlers, then the login.
    PlayFabWrappers* pf = playfab.get();
    if (!pf) {
        eng::Log::Error("GameController: no PlayFabWrappers, the game stays offline");
        return;
    }
    // The handlers go in before DoLogin, so that even an answer given during that call finds them.
    Subscribe(pf->onLoginSuccess, *this, &GameController::OnLoginSuccess);
    Subscribe(pf->onLoginFailure, *this, &GameController::OnLoginFailure);
    Subscribe(pf->onGotTitleData, *this, &GameController::OnGotTitleData);
    Subscribe(pf->onGotTitleDataError, *this, &GameController::OnGotTitleDataError);
    Subscribe(pf->onGotPlayerProfile, *this, &GameController::OnGotPlayerProfile);
    Subscribe(pf->onGotAccountInfo, *this, &GameController::OnGotAccountInfo);
    Subscribe(pf->onGotFacebookInfo, *this, &GameController::OnGotFacebookInfo);
    Subscribe(pf->onGotUserData, *this, &GameController::OnGotUserData);
    Subscribe(pf->onGotUserDataError, *this, &GameController::OnGotUserDataError);
    Subscribe(pf->onGotStatistics, *this, &GameController::OnGotStatistics);
    Subscribe(pf->onGotCatalogItems, *this, &GameController::OnGotCatalogItems);
    Subscribe(pf->onGotStoreItems, *this, &GameController::OnGotStoreItems);
    Subscribe(pf->modifyVirtualCurrencyResult, *this, &GameController::ModifyVirtualCurrencyResult);
    Subscribe(pf->onUserInventoryResult, *this, &GameController::OnUserInventoryResult);
    Subscribe(pf->onUserInventoryError, *this, &GameController::OnUserInventoryError);
    Subscribe(pf->onPurchaseItemResult, *this, &GameController::OnPurchaseItemResult);
    Subscribe(pf->onPurchaseItemError, *this, &GameController::OnPurchaseItemError);
    Subscribe(pf->onRewardedVideoAdSuccess, *this, &GameController::OnRewardedVideoAdSuccess);
    pf->DoLogin();
}

void GameController::Update() {
    CheckForGooglePlayNameAndEmail();
    ShowHeldPushPopups();
}

// Coming back to the game asks for new title data; losing the focus does nothing.
void GameController::OnApplicationFocus(bool focus) {
    if (!focus) return;
    if (PlayFabWrappers* pf = playfab.get()) pf->CheckForNewTitleData();
}

void GameController::OnApplicationPause(bool isPaused) {
    if (PlayFabWrappers* pf = playfab.get()) pf->SetAdsPaused(isPaused);
}

std::pair<float, float> GameController::GetGameResolution() const {
    if (const eng::Input* input = eng::Input::For(scene()))
        return {static_cast<float>(input->screenWidth()), static_cast<float>(input->screenHeight())};
    const eng::Vector2 size = eng::Canvas::ScreenSizeOf(&scene());
    return {size.x, size.y};
}

// Picks the canvas scaling from the screen's width divided by its height. tallRes follows the
// ratio even when no scaler is found.
void GameController::ResCheck() {
    const auto [width, height] = GetGameResolution();
    // This is a float division: a height of 0 gives infinity or NaN, both of which fail the test
    // below and end in short mode.
    const float aspect = width / height;
    eng::Log::Info(eng::Cat("ResCheck: aspectRation = ", aspect));
    eng::CanvasScaler* scaler = nullptr;
    if (eng::Object* canvas = scene().Find("Canvas")) scaler = canvas->GetComponent<eng::CanvasScaler>();
    // With the default limit of 0.5, a screen of 1080 by 2400 gives 0.45 and is tall, while 1080
    // by 1920 gives 0.5625 and is short. A ratio equal to the limit counts as tall.
    if (aspect <= tallResMaxAspectRatio) {
        eng::Log::Info("ResCheck: Tall mode");
        if (scaler) scaler->matchWidthOrHeight = scalerMatchTall;
        tallRes = true;
    } else {
        eng::Log::Info("ResCheck: Short mode");
        if (scaler) scaler->matchWidthOrHeight = scalerMatchShort;
        tallRes = false;
    }
    if (!scaler) eng::Log::Warning("ResCheck: no CanvasScaler on an active object named Canvas");
}

void GameController::SetPlatformController() {}

void GameController::MainMenuGoToSettings() {
    if (PlayFabWrappers* pf = playfab.get()) pf->CheckForNewTitleData();
    if (SettingsGUI* settings = settingsMenu.get()) {
        // Refreshed while still hidden, so the screen does not appear with old values.
        settings->Refresh();
        settings->object().SetActive(true);
    }
}

void GameController::LoginMenuButtonPressed(int32_t /*buttonNum*/) {
    Show(loginMenu.get(), false);
    Show(charSelectMenu.get(), true);
}

// Buttons 0 to 2 put on a preset outfit, save it and go on to level select. A higher number opens
// the wardrobe instead, with the outfit worn so far.
void GameController::CharacterSelectButtonPressed(int32_t buttonNum) {
    didCharSelect = true;
    if (WardrobeGUI* wardrobe = wardrobeGUI.get()) {
        if (buttonNum == 0) playerData.wearing = WornFrom(wardrobe->presetOutfit1);
        if (buttonNum == 1) playerData.wearing = WornFrom(wardrobe->presetOutfit2);
        if (buttonNum == 2) playerData.wearing = WornFrom(wardrobe->presetOutfit3);
    }
    LevelSelectGUI* levelSelect = levelSelectMenu.get();
    // Done before the paths part, because both need it: level select is either shown below or
    // handed to the wardrobe as its previous screen.
    if (levelSelect) levelSelect->Refresh();
    if (buttonNum > 2) {
        if (WardrobeGUI* wardrobe = wardrobeGUI.get())
            wardrobe->Open(levelSelect ? eng::Ref<eng::Object>(levelSelect->gameObject()) : eng::Ref<eng::Object>());
        // Leaves before SaveWearing: no outfit has been chosen on this path yet.
        return;
    }
    Show(levelSelect ? levelSelect->gameObject() : nullptr, true);
    if (SaveGame* save = saveGame.get()) save->SaveWearing(true, true, true);
}

void GameController::OpenCurrencyStore(eng::Ref<eng::Object> prevMenu) {
    if (CurrencyStoreGUI* store = storeGUI.get()) store->Open(prevMenu);
}

void GameController::Deactivate() { object().SetActive(false); }

bool GameController::IsLondon0() const { return curLocation == Locations::LONDON && curLevel == 0; }

bool GameController::IsTutorialLondon0() const { return curLocation == Locations::LONDON && curLevel == 0; }

// Levels count from 0, so this is London's third.
bool GameController::IsCatchableTutorialLevel() const { return curLocation == Locations::LONDON && curLevel == 2; }

// A display name is the whole condition; OnGotStatistics makes the same test before it sends
// scores.
bool GameController::IsQualifiedForLeaderboard() const { return !playerData.displayName.empty(); }

// One linked account or a name is enough to make this false.
bool GameController::HasNoDisplayNameOrLinkedAccounts() const {
    return playerData.displayName.empty() && !playerData.hasFacebookLinked && !playerData.hasGoogleLinked;
}
