/*
 * Sets up the outside services at start-up, logs the player in by device and turns the login's
 * answer into events. A successful login passes through the outbox first: writes kept for this
 * account are replayed, and onLoginSuccess is raised through the continuation handed to that
 * replay. A failed login, or one tried without a back-end client, ends in onLoginFailure with the
 * error report. The guards and log helpers here also serve the account operations.
 */
#include "online/PlayFabWrappers.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Device.h"
#include "engine/platform/FacebookClient.h"
#include "engine/platform/SocialSignIn.h"
#include "engine/scene/Scene.h"
#include "game/GameServices.h"
#include "online/BackendClient.h"
#include "online/BackendCodec.h"

namespace CM = ClientModels;

void PlayFabWrappers::Awake() {
    SetupGooglePlay();
    SetupFacebook();
    SetupAds();
}

void PlayFabWrappers::DoLogin() {
    CM::LoginWithAndroidDeviceIDRequest request;
    if (eng::Device* device = services ? services->device : nullptr) {
        request.AndroidDevice = device->DeviceModel();
        request.AndroidDeviceId = device->DeviceUniqueIdentifier();
        request.OS = device->OperatingSystem();
    } else {
        eng::Log::Warning("DoLogin: no device services, logging in without a device id");
    }
    // A device the back-end has not seen gets a new account instead of an error; the answer then
    // says so in NewlyCreated, which onLoginSuccess passes on.
    request.CreateAccount = true;
    request.TitleId = titleId;

    BackendClient* client = services ? services->backend : nullptr;
    if (!client) {
        // No back-end at all: the login fails like any other, in a later frame, so the game
        // shows it and plays on.
        CM::BackendError error;
        error.Error = "ConnectionError";
        error.ErrorCode = 2;
        error.ErrorMessage = "No game back-end in this run";
        error.ApiEndpoint = "/Client/LoginWithAndroidDeviceID";
        // The error is copied into the task because this call has returned by the time it runs.
        // The reference is checked then, as the wrapper may have been destroyed in between.
        eng::Ref<PlayFabWrappers> self(this);
        scene().mainThread().Post([self, error] {
            if (PlayFabWrappers* wrapper = self.get()) wrapper->OnLoginFailureCallback(error);
        });
        return;
    }
    client->LoginWithAndroidDeviceID(
        request, Guarded<CM::LoginResult>([](PlayFabWrappers& w, const CM::LoginResult& r) { w.OnLoginSuccessCallback(r); }),
        Guarded<CM::BackendError>([](PlayFabWrappers& w, const CM::BackendError& e) { w.OnLoginFailureCallback(e); }));
}

void PlayFabWrappers::FBLog(const std::string& message, bool isError) {
    if (isError)
        eng::Log::Error(message);
    else
        eng::Log::Info(message);
}

bool PlayFabWrappers::IsLoggedIn() const {
    const BackendClient* client = services ? services->backend : nullptr;
    return client && client->IsClientLoggedIn();
}

BackendClient* PlayFabWrappers::Backend(const char* operation) const {
    BackendClient* client = services ? services->backend : nullptr;
    if (!client) eng::Log::Error(eng::Cat(operation, ": no game back-end, request dropped"));
    return client;
}

void PlayFabWrappers::SetupGooglePlay() {
    eng::Log::Info("SetupGooglePlay START");
    if (eng::SocialSignIn* playGames = services ? services->socialSignIn : nullptr) {
        eng::PlayGamesConfig config;
        config.oauthScopes = {"profile"};
        config.requestEmail = true;
        // LinkGoogleAccount depends on this: the code it sends to the back-end is the one
        // requested here.
        config.requestServerAuthCode = true;
        config.forceRefreshToken = false;
        config.requestIdToken = true;
        playGames->Initialize(config);
        playGames->SetDebugLogging(true);
        playGames->Activate();
    } else {
        eng::Log::Warning("SetupGooglePlay: no Google Play Games client");
    }
    eng::Log::Info("SetupGooglePlay END");
}

void PlayFabWrappers::SetupFacebook() {
    eng::FacebookClient* facebook = services ? services->facebook : nullptr;
    if (!facebook) {
        eng::Log::Warning("SetupFacebook: no Facebook client");
        return;
    }
    eng::Ref<PlayFabWrappers> self(this);
    facebook->Init([self] {
        if (PlayFabWrappers* wrapper = self.get()) wrapper->FBLog("OnFacebookInitialized", false);
    });
}

// Without a back-end client this also answers false, so an operation that checks the login before
// calling Backend stops with this info line and does not reach Backend's error line.
bool PlayFabWrappers::CheckLoggedIn() {
    if (IsLoggedIn()) return true;
    eng::Log::Info("Not logged into PlayFab, aborting...");
    return false;
}

void PlayFabWrappers::LogErrorAnswer(const std::string& errorName, const CM::BackendError& error) {
    if (!errorName.empty()) eng::Log::Error(errorName);
    eng::Log::Error(error.GenerateErrorReport());
}

void PlayFabWrappers::OnLoginSuccessCallback(const CM::LoginResult& result) {
    // The text form leaves out the session ticket and the entity token.
    eng::Log::Info("OnLoginSuccessCallback: " + BackendCodec::ToLogText(result));
    // Set before any replay or event, so that a write made by a subscriber of onLoginSuccess finds
    // the account it is kept under.
    loggedInPlayer_ = result.PlayFabId;

    // What earlier runs could not deliver goes first, so that the balance, statistics and data
    // read after the login (by the subscribers) include it.
    auto owed = std::make_shared<std::vector<OutboxWrite>>();
    WriteOutbox outbox = Outbox();
    for (OutboxWrite& write : outbox.Kept()) {
        if (write.playerId == result.PlayFabId) {
            owed->push_back(std::move(write));
            continue;
        }
        // Settled without being sent, since it was made for a different player. Of three kept
        // writes with one from another account, that one goes here and the replay starts at index
        // 0 of the other two.
        eng::Log::Warning(eng::Cat("PlayFabWrappers.Outbox: a kept ", CallName(write.kind),
                                   " belongs to another account; dropped"));
        outbox.Settle(write.id);
    }
    eng::Ref<PlayFabWrappers> self(this);
    // The id and login time are captured by value: the raise may happen after the replay's
    // answers, when the result reference is no longer valid.
    auto loggedIn = [self, newPlayer = result.NewlyCreated, id = result.PlayFabId, last = result.LastLoginTime] {
        if (PlayFabWrappers* w = self.get()) w->onLoginSuccess.Raise(newPlayer, id, last);
    };
    // With nothing owed the event is raised here, inside the login's own callback.
    if (owed->empty()) {
        loggedIn();
        return;
    }
    eng::Log::Info(eng::Cat("PlayFabWrappers.Outbox: sending ", owed->size(),
                            " kept writes again before the player's data is read"));
    ReplayKeptWrites(owed, 0, loggedIn);
}

// DoLogin's missing-client case ends here too, so subscribers see it as an ordinary failed login.
void PlayFabWrappers::OnLoginFailureCallback(const CM::BackendError& error) {
    const std::string report = error.GenerateErrorReport();
    eng::Log::Error("OnLoginFailureCallback");
    eng::Log::Error(report);
    onLoginFailure.Raise(report);
}
