#pragma once
// Turns a Google server auth code or a Facebook access token into the account it stands for.
// The hosted service asks Google and Facebook; the local back-end cannot, so it derives a stable
// id from the secret itself: the same code or token always names the same outside account.
// Only the derived id is stored, never the code or token.

#include <optional>
#include <string>
#include <string_view>

namespace backend {

struct ExternalIdentity {
    std::string id;     // GoogleId / FacebookId
    std::string name;   // empty when unknown
    std::string email;  // empty when unknown
};

class IdentityVerifier {
public:
    virtual ~IdentityVerifier() = default;
    virtual std::optional<ExternalIdentity> VerifyGoogle(std::string_view serverAuthCode) const = 0;
    virtual std::optional<ExternalIdentity> VerifyFacebook(std::string_view accessToken) const = 0;
};

// Ids are decimal digits taken from SHA-256 of the secret (Google ids 21 digits, Facebook 16).
// Empty, over-long or control-character secrets are refused.
class LocalIdentityVerifier : public IdentityVerifier {
public:
    std::optional<ExternalIdentity> VerifyGoogle(std::string_view serverAuthCode) const override;
    std::optional<ExternalIdentity> VerifyFacebook(std::string_view accessToken) const override;
};

}  // namespace backend
