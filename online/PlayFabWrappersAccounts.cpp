/*
 * Links and unlinks the player's Google and Facebook accounts, reads and changes account details,
 * and obtains desktop sign-in credentials. Linking has two stages: the platform's sign-in yields a
 * code or token, which the back-end then ties to the logged-in player. A Facebook login started
 * here continues in OnFacebookLoggedIn, which sends a graph query for the player's details and the
 * link request side by side. Back-end answers go through guarded callbacks that log them and, for
 * some operations, raise an event; the desktop sign-in answers its own callback instead.
 */
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/FacebookClient.h"
#include "engine/platform/SocialSignIn.h"
#include "game/GameServices.h"
#include "online/BackendClient.h"
#include "online/BackendCodec.h"
#include "online/PlayFabWrappers.h"

namespace CM = ClientModels;

namespace {

// The first two permissions cover the id, name and email that kFacebookInfoQuery asks for. A
// player can decline the email, in which case GetFacebookInfo leaves it out.
const std::vector<std::string> kFacebookReadPermissions{"public_profile", "email", "user_friends"};
constexpr const char* kFacebookInfoQuery = "/me?fields=id,name,email";

}  // namespace

// Only the back-end's answer raises an event. Stopping earlier, for want of a login, a Play Games
// client or a successful sign-in, leaves just a log line, so a caller must not wait for
// onLinkGoogleAccount or its error event to end every attempt.
void PlayFabWrappers::LinkGoogleAccount() {
    eng::Log::Info("LinkGoogleAccount");
    if (!CheckLoggedIn()) return;
    eng::SocialSignIn* playGames = services ? services->socialSignIn : nullptr;
    if (!playGames) {
        eng::Log::Error("LinkGoogleAccount: no Google Play Games client");
        return;
    }
    eng::Ref<PlayFabWrappers> self(this);
    // The sign-in may outlast the wrapper, which the reference detects before anything else is
    // touched. The Play Games client is captured as a plain pointer, so it must stay alive until
    // the sign-in has answered.
    playGames->Authenticate([self, playGames](bool success) {
        PlayFabWrappers* w = self.get();
        if (!w) return;
        eng::Log::Info(eng::Cat("LinkGoogleAccount: Google Play Games sign-in ", success));
        if (!success) return;
        CM::LinkGoogleAccountRequest request;
        request.ServerAuthCode = playGames->GetServerAuthCode();  // a secret: never logged
        request.ForceLink = true;  // moves a Google account linked elsewhere to this player
        eng::Log::Info("LinkGoogleAccount: got the server auth code");
        // Looked up after the sign-in rather than captured before it, so the request uses the
        // client that is current when it is sent.
        BackendClient* client = w->Backend("LinkGoogleAccount");
        if (!client) return;
        client->LinkGoogleAccount(
            request,
            w->Guarded<CM::LinkGoogleAccountResult>(
                [](PlayFabWrappers& p, const CM::LinkGoogleAccountResult& r) { p.OnLinkGoogleAccountResult(r); }),
            w->Guarded<CM::BackendError>([](PlayFabWrappers& p, const CM::BackendError& e) {
                p.LogErrorAnswer("OnLinkGoogleAccountError", e);
                p.onLinkGoogleAccountError.Raise(e.GenerateErrorReport());
            }));
    });
}

// Has no login guard: the request goes to the client even when nobody is logged in, and an error
// answer is logged. No event is raised either way, so a screen showing the link state has to ask
// again with DoGetAccountInfo.
void PlayFabWrappers::UnlinkGoogleAccount() {
    eng::Log::Info("UnlinkGoogleAccount");
    BackendClient* client = Backend("UnlinkGoogleAccount");
    if (!client) return;
    client->UnlinkGoogleAccount(
        CM::UnlinkGoogleAccountRequest{},
        Guarded<CM::UnlinkGoogleAccountResult>([](PlayFabWrappers&, const CM::UnlinkGoogleAccountResult& r) {
            eng::Log::Info("OnUnlinkGoogleAccountResult: " + BackendCodec::ToLogText(r));
        }),
        Guarded<CM::BackendError>(
            [](PlayFabWrappers& w, const CM::BackendError& e) { w.LogErrorAnswer("OnUnlinkGoogleAccountErrorCallback", e); }));
}

void PlayFabWrappers::LinkFacebookAccount() {
    eng::Log::Info("LinkFacebookAccount");
    if (!CheckLoggedIn()) return;
    eng::FacebookClient* facebook = services ? services->facebook : nullptr;
    if (!facebook) {
        FBLog("LinkFacebookAccount: no Facebook client", true);
        return;
    }
    // Two routes lead to a link. Without a Facebook session the login runs first and
    // OnFacebookLoggedIn sends the request, with a force link. With a session the request goes out
    // below without one, and no graph query is made, so onGotFacebookInfo is not raised on that
    // route.
    if (!facebook->IsLoggedIn()) {
        eng::Ref<PlayFabWrappers> self(this);
        facebook->LogInWithReadPermissions(kFacebookReadPermissions, [self](const std::optional<eng::FacebookLoginResult>& result) {
            if (PlayFabWrappers* w = self.get()) w->OnFacebookLoggedIn(result);
        });
        return;
    }
    std::optional<eng::FacebookAccessToken> token = facebook->CurrentAccessToken();
    // Being logged in does not guarantee a token here: it comes as an optional and is checked
    // before its text is read. Without one the attempt ends with a log line and no event.
    if (!token) {
        FBLog("LinkFacebookAccount: Facebook has no access token", false);
        return;
    }
    BackendClient* client = Backend("LinkFacebookAccount");
    if (!client) return;
    // Already logged in to Facebook: no force link, so an account linked to another player stays there.
    CM::LinkFacebookAccountRequest request;
    request.AccessToken = token->tokenString;
    client->LinkFacebookAccount(
        request,
        Guarded<CM::LinkFacebookAccountResult>(
            [](PlayFabWrappers& w, const CM::LinkFacebookAccountResult& r) { w.OnLinkFacebookAccountResult(r); }),
        Guarded<CM::BackendError>([](PlayFabWrappers& w, const CM::BackendError& e) {
            w.LogErrorAnswer("OnLinkFacebookAccountError", e);
            w.onLinkFacebookAccountError.Raise(e.GenerateErrorReport());
        }));
}

// Removes the link at the back-end only. Nothing here logs out of Facebook, so a later
// LinkFacebookAccount can still find the session and take its direct route.
void PlayFabWrappers::UnlinkFacebookAccount() {
    eng::Log::Info("UnlinkFacebookAccount");
    BackendClient* client = Backend("UnlinkFacebookAccount");
    if (!client) return;
    client->UnlinkFacebookAccount(
        CM::UnlinkFacebookAccountRequest{},
        Guarded<CM::UnlinkFacebookAccountResult>([](PlayFabWrappers&, const CM::UnlinkFacebookAccountResult& r) {
            eng::Log::Info("OnUnlinkFacebookAccountResult: " + BackendCodec::ToLogText(r));
        }),
        Guarded<CM::BackendError>(
            [](PlayFabWrappers& w, const CM::BackendError& e) { w.LogErrorAnswer("OnUnlinkFacebookAccountErrorCallback", e); }));
}

// An error answer is only logged. Unlike DoRequestPlayerProfile, this operation has no error
// event, so subscribers of onGotAccountInfo hear nothing when it fails.
void PlayFabWrappers::DoGetAccountInfo(const std::string& accountID) {
    eng::Log::Info("DoGetAccountInfo");
    if (!CheckLoggedIn()) return;
    BackendClient* client = Backend("DoGetAccountInfo");
    if (!client) return;
    CM::GetAccountInfoRequest request;
    request.PlayFabId = accountID;
    client->GetAccountInfo(
        request, Guarded<CM::GetAccountInfoResult>([](PlayFabWrappers& w, const CM::GetAccountInfoResult& r) { w.OnAccountInfoResult(r); }),
        Guarded<CM::BackendError>([](PlayFabWrappers& w, const CM::BackendError& e) { w.LogErrorAnswer("OnAccountInfoError", e); }));
}

void PlayFabWrappers::DoRequestPlayerProfile(const std::string& accountID) {
    eng::Log::Info("DoRequestPlayerProfile");
    if (!CheckLoggedIn()) return;
    BackendClient* client = Backend("DoRequestPlayerProfile");
    if (!client) return;
    CM::GetPlayerProfileRequest request;
    request.PlayFabId = accountID;
    client->GetPlayerProfile(
        request,
        Guarded<CM::GetPlayerProfileResult>([](PlayFabWrappers& w, const CM::GetPlayerProfileResult& r) { w.OnPlayerProfileResult(r); }),
        Guarded<CM::BackendError>([](PlayFabWrappers& w, const CM::BackendError& e) {
            w.LogErrorAnswer("OnPlayerProfileError", e);
            // Raised after the log lines with the same report text, so that a subscriber can stop
            // waiting for the profile.
            w.onGotPlayerProfileError.Raise(e.GenerateErrorReport());
        }));
}

// The accepted name is logged but not raised as an event. Code that shows the name has to request
// the profile again to see what the back-end stored.
void PlayFabWrappers::UpdateDisplayName(const std::string& name) {
    BackendClient* client = Backend("UpdateDisplayName");
    if (!client) return;
    CM::UpdateUserTitleDisplayNameRequest request;
    request.DisplayName = name;
    client->UpdateUserTitleDisplayName(
        request,
        Guarded<CM::UpdateUserTitleDisplayNameResult>([](PlayFabWrappers&, const CM::UpdateUserTitleDisplayNameResult& r) {
            eng::Log::Info("OnUpdateUserTitleDisplayNameResult: " + BackendCodec::ToLogText(r));
        }),
        Guarded<CM::BackendError>(
            [](PlayFabWrappers& w, const CM::BackendError& e) { w.LogErrorAnswer("OnUpdateUserTitleDisplayNameError", e); }));
}

// Follows UpdateDisplayName: no login guard, and both answers end in the log.
void PlayFabWrappers::UpdateContactEmail(const std::string& email) {
    BackendClient* client = Backend("UpdateContactEmail");
    if (!client) return;
    CM::AddOrUpdateContactEmailRequest request;
    request.EmailAddress = email;
    client->AddOrUpdateContactEmail(
        request,
        Guarded<CM::AddOrUpdateContactEmailResult>([](PlayFabWrappers&, const CM::AddOrUpdateContactEmailResult& r) {
            eng::Log::Info("OnAddOrUpdateContactEmailResult: " + BackendCodec::ToLogText(r));
        }),
        Guarded<CM::BackendError>(
            [](PlayFabWrappers& w, const CM::BackendError& e) { w.LogErrorAnswer("OnAddOrUpdateContactEmailError", e); }));
}

void PlayFabWrappers::OnFacebookLoggedIn(const std::optional<eng::FacebookLoginResult>& result) {
    FBLog("OnFacebookLoggedIn", false);
    // Only a result that carries an error text ends here. A missing result or an empty error falls
    // through, and the Facebook client's own login state below decides whether the player
    // cancelled.
    if (result && !result->error.empty()) {
        FBLog("Facebook Auth Failed: " + result->error + "\n" + result->rawResult, true);
        return;
    }
    eng::FacebookClient* facebook = services ? services->facebook : nullptr;
    if (!facebook || !facebook->IsLoggedIn()) {
        FBLog("User cancelled login", false);
        return;
    }
    FBLog("Facebook authentication complete, logging into PlayFab", false);  // the token itself stays out of the log
    std::optional<eng::FacebookAccessToken> token = facebook->CurrentAccessToken();
    FBLog("Access Token's permissions", false);
    if (token)
        for (const std::string& permission : token->permissions) FBLog(permission, false);

    FBLog(eng::Cat("Facebook graph query ", kFacebookInfoQuery), false);
    eng::Ref<PlayFabWrappers> self(this);
    // Started before the token check and independent of the link request: a missing token stops
    // the link but not this query. The two answers may come in either order, so subscribers must
    // not expect onGotFacebookInfo before onLinkFacebookAccount.
    facebook->GraphQuery(kFacebookInfoQuery, eng::FacebookHttpMethod::Get, {}, [self](const eng::FacebookGraphResult& graph) {
        if (PlayFabWrappers* w = self.get()) w->GetFacebookInfo(graph);
    });

    if (!token) {
        FBLog("OnFacebookLoggedIn: Facebook has no access token", false);
        return;
    }
    // Named after the operation the player started, so a dropped request logs the same name on
    // both routes to a link.
    BackendClient* client = Backend("LinkFacebookAccount");
    if (!client) return;
    FBLog("Linking Facebook account", false);
    CM::LinkFacebookAccountRequest request;
    request.AccessToken = token->tokenString;
    request.ForceLink = true;  // a fresh Facebook login takes the account over from another player
    client->LinkFacebookAccount(
        request,
        Guarded<CM::LinkFacebookAccountResult>(
            [](PlayFabWrappers& w, const CM::LinkFacebookAccountResult& r) { w.OnLinkFacebookAccountResult(r); }),
        Guarded<CM::BackendError>([](PlayFabWrappers& w, const CM::BackendError& e) {
            w.LogErrorAnswer("OnLinkFacebookAccountError", e);
            w.onLinkFacebookAccountError.Raise(e.GenerateErrorReport());
        }));
}

void PlayFabWrappers::GetFacebookInfo(const eng::FacebookGraphResult& result) {
    FBLog("GetFacebookInfo", false);
    // A failed query raises nothing; the error line is its only trace.
    if (result.error) {
        FBLog("GetFacebookInfo: " + *result.error, true);
        return;
    }
    // The keys match the fields named in kFacebookInfoQuery. A new field must be added in both
    // places, or it is either never asked for or never passed on.
    static constexpr std::pair<const char*, const char*> kFields[] = {
        {"id", "Facebook Id="}, {"name", "Facebook Name="}, {"email", "Facebook Email="}};
    std::map<std::string, std::string> info;
    // Absent fields are skipped rather than stored as empty text. An answer with id and name but
    // no email gives a map of two entries, and an answer with none of the three still raises the
    // event, with an empty map.
    for (const auto& [key, label] : kFields) {
        auto field = result.fields.find(key);
        if (field == result.fields.end()) continue;
        FBLog(label + field->second, false);
        info[key] = field->second;
    }
    onGotFacebookInfo.Raise(info);
}

void PlayFabWrappers::IssueDesktopSignIn(eng::SignInKind kind, const eng::SignInAnswer& who,
                                         std::function<void(std::optional<eng::SignInIdentity>)> done) {
    // Holds done by reference, so it may be used only before done is moved into the shared pointer
    // below. It calls done at once, inside IssueDesktopSignIn: a caller must be ready for its
    // callback to run before this method returns.
    auto fail = [&done] {
        if (done) done(std::nullopt);
    };
    if (!IsLoggedIn()) {
        eng::Log::Warning(eng::Cat("PlayFabWrappers.IssueDesktopSignIn: not logged in, so no ", eng::ToString(kind),
                                   " sign-in can be issued"));
        fail();
        return;
    }
    BackendClient* client = Backend("IssueDesktopSignIn");
    if (!client) {
        fail();
        return;
    }
    CM::GetDesktopSignInCredentialRequest request;
    request.Provider = eng::ToString(kind);
    request.Name = who.name;
    request.Email = who.email;
    // Both answer callbacks need the one function, so they share it instead of each holding a
    // copy. They do not go through Guarded and never touch the wrapper: done is called even if the
    // wrapper has gone by then, and must itself check whatever it uses.
    auto shared = std::make_shared<std::function<void(std::optional<eng::SignInIdentity>)>>(std::move(done));
    client->GetDesktopSignInCredential(
        request,
        [shared](const CM::GetDesktopSignInCredentialResult& r) {
            eng::Log::Info("OnGetDesktopSignInCredentialResult: " + BackendCodec::ToLogText(r));
            // The name and email are taken from the back-end's answer, not from what the dialog
            // supplied, so the identity agrees with the credential issued for it. The values are
            // positional and must keep the order of SignInIdentity's fields.
            if (*shared) (*shared)(eng::SignInIdentity{r.ExternalId, r.Name, r.Email, r.Credential});
        },
        [shared, kind](const CM::BackendError& e) {
            eng::Log::Warning(eng::Cat("PlayFabWrappers.IssueDesktopSignIn: the back-end issued no ", eng::ToString(kind),
                                       " sign-in; the sign-in fails\n", e.GenerateErrorReport()));
            if (*shared) (*shared)(std::nullopt);
        });
}

void PlayFabWrappers::OnLinkGoogleAccountResult(const CM::LinkGoogleAccountResult& result) {
    eng::Log::Info("OnLinkGoogleAccountResult: " + BackendCodec::ToLogText(result));
    onLinkGoogleAccount.Raise();
}

void PlayFabWrappers::OnLinkFacebookAccountResult(const CM::LinkFacebookAccountResult& result) {
    eng::Log::Info("OnLinkFacebookAccountResult: " + BackendCodec::ToLogText(result));
    onLinkFacebookAccount.Raise();
}

void PlayFabWrappers::OnAccountInfoResult(const CM::GetAccountInfoResult& result) {
    eng::Log::Info("OnAccountInfoResult: " + BackendCodec::ToLogText(result));
    AccountInfoRecord info;
    // Presence alone decides each flag: an answer with GoogleInfo but no FacebookInfo gives true
    // and false. If AccountInfo itself is absent, both stay false and the event is still raised.
    if (result.AccountInfo) {
        info.hasGoogleLinked = result.AccountInfo->GoogleInfo.has_value();
        info.hasFacebookLinked = result.AccountInfo->FacebookInfo.has_value();
    }
    onGotAccountInfo.Raise(info);
}

void PlayFabWrappers::OnPlayerProfileResult(const CM::GetPlayerProfileResult& result) {
    eng::Log::Info("OnPlayerProfileResult: " + BackendCodec::ToLogText(result));
    PlayerProfileRecord profile;
    // Without a profile in the answer the name stays empty, and subscribers get the event just as
    // they do for a player who has set no name.
    if (result.PlayerProfile) profile.displayName = result.PlayerProfile->DisplayName;
    onGotPlayerProfile.Raise(profile);
}
