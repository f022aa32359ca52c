#pragma once
// Turns a Google server auth code or a Facebook access token into the account it stands for.
// The hosted service asks Google and Facebook. The local back-end plays their part for the
// desktop's stand-in sign-ins itself: it issues the codes and tokens (Issue: signed with the
// identity key, a setting or a random key kept in the database, never one built into the code)
// and checks them here, so a text it did not issue, changed, or past its lifetime names nobody.
// Account ids come from the e-mail address the player gave (keyed with the same key), so the
// same person signing in on two devices is the same Google or Facebook account.
//   SignedIdentityVerifier verifier(key);
//   auto issued = verifier.Issue(IdentityProvider::Google, "Ada", "ada@example.com");
//   auto who = verifier.VerifyGoogle(issued->credential);   // Ada, her id and e-mail
// Thread-safe: every operation is const.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/IsoTime.h"

namespace backend {

enum class IdentityProvider { Google, Facebook };
const char* ToString(IdentityProvider provider);

struct ExternalIdentity {
    std::string id;     // GoogleId / FacebookId
    std::string name;   // empty when unknown
    std::string email;  // empty when unknown
};

struct IssuedCredential {
    ExternalIdentity identity;
    std::string credential;  // a secret: the server auth code or access token
};

class IdentityVerifier {
public:
    virtual ~IdentityVerifier() = default;
    virtual std::optional<ExternalIdentity> VerifyGoogle(std::string_view serverAuthCode) const = 0;
    virtual std::optional<ExternalIdentity> VerifyFacebook(std::string_view accessToken) const = 0;
    // A credential for a player of the desktop's sign-ins; nothing from a verifier that only
    // checks (one that asks the real services).
    virtual std::optional<IssuedCredential> Issue(IdentityProvider, std::string_view /*name*/,
                                                  std::string_view /*email*/) const {
        return std::nullopt;
    }
    // The account id an e-mail address has at a provider (what Issue puts in its credential);
    // nothing where unknown.
    virtual std::optional<std::string> IdFor(IdentityProvider, std::string_view /*email*/) const { return std::nullopt; }
};

// Credentials: "<kind>.<payload>.<signature>", kind "cwg1" (Google) or "cwfb1" (Facebook), the
// payload URL-safe Base64 of {"sub", "name", "email", "exp"}, the signature URL-safe Base64 of
// HMAC-SHA256(key, kind "." payload). Google codes last 10 minutes (a fresh one comes with
// each sign-in), Facebook tokens 60 days. Ids: decimal digits of HMAC-SHA256(key, provider
// ":" lower-case e-mail), 21 for Google and 16 for Facebook, never starting with 0.
class SignedIdentityVerifier : public IdentityVerifier {
public:
    static constexpr int64_t kGoogleCodeLifetimeMs = 10LL * 60 * 1000;
    static constexpr int64_t kFacebookTokenLifetimeMs = 60LL * 24 * 3600 * 1000;
    static constexpr size_t kMaxCredentialLength = 4096;

    // key: at least 16 bytes (a shorter one is used all the same, after a warning); now: the
    // clock (milliseconds since 1970), empty for the system clock.
    explicit SignedIdentityVerifier(std::string key, NowFunction now = {});

    std::optional<ExternalIdentity> VerifyGoogle(std::string_view serverAuthCode) const override;
    std::optional<ExternalIdentity> VerifyFacebook(std::string_view accessToken) const override;
    std::optional<IssuedCredential> Issue(IdentityProvider provider, std::string_view name,
                                          std::string_view email) const override;
    std::optional<std::string> IdFor(IdentityProvider provider, std::string_view email) const override;

private:
    std::optional<ExternalIdentity> Verify(IdentityProvider provider, std::string_view credential) const;
    int64_t Now() const;

    std::string key_;
    NowFunction now_;
};

// E-mail addresses as ids see them: trimmed and in lower case.
std::string NormalizedEmail(std::string_view email);

}  // namespace backend
