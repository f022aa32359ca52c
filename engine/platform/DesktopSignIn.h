#pragma once
// What the desktop stand-ins for Google Play Games and Facebook need from the game around them,
// since the desktop has neither: a way to ask the player who they are (the game opens a small
// dialog: name, e-mail, allow or cancel) and an identity provider that turns that answer into
// the credential the real service would hand out (a Google server auth code, a Facebook access
// token), signed so that the game's back-end can check it. Both are set by the scene builder;
// without them a sign-in answers "no account" (or the simulated account of a test).
//
//   signIn.SetAsk([](const SignInQuestion& q, auto answer) { /* dialog */ answer(SignInAnswer{...}); });
//   signIn.SetIssue([](SignInKind kind, const SignInAnswer& who, auto done) { /* back-end */ done(identity); });
//
// Main thread only: both hooks answer on the main thread (at once or in a later frame).

#include <functional>
#include <optional>
#include <string>

namespace eng {

enum class SignInKind { Google, Facebook };
inline const char* ToString(SignInKind kind) { return kind == SignInKind::Google ? "Google" : "Facebook"; }

// What the sign-in dialog asks.
struct SignInQuestion {
    SignInKind kind = SignInKind::Google;
    std::string title;    // "Google Play Games"
    std::string message;  // what the player is agreeing to
};

// The player's answer: who signs in. Absent answers mean the player cancelled.
struct SignInAnswer {
    std::string name;
    std::string email;
};

// The identity the provider vouches for. `credential` is a secret: it goes to the back-end and
// never to the log.
struct SignInIdentity {
    std::string id;     // the provider's stable user id (the same e-mail always gives the same id)
    std::string name;
    std::string email;
    std::string credential;
};

using SignInAsk = std::function<void(const SignInQuestion&, std::function<void(std::optional<SignInAnswer>)>)>;
// Answers the identity, or nothing (with the reason already logged) when none could be issued.
using SignInIssue = std::function<void(SignInKind, const SignInAnswer&, std::function<void(std::optional<SignInIdentity>)>)>;

}  // namespace eng
