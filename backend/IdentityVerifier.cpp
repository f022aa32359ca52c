#include "backend/IdentityVerifier.h"

#include <string>

#include "backend/Crypto.h"

namespace backend {

namespace {

constexpr size_t kMaxSecretLength = 4096;

bool Plausible(std::string_view secret) {
    if (secret.empty() || secret.size() > kMaxSecretLength) return false;
    for (unsigned char c : secret)
        if (c < 0x21 || c == 0x7f) return false;
    return true;
}

std::string DerivedDigits(std::string_view domain, std::string_view secret, size_t digits) {
    std::string out;
    uint64_t v = crypto::Sha256Prefix64(std::string(domain) + ":" + std::string(secret));
    uint64_t w = crypto::Sha256Prefix64(std::string(secret) + ":" + std::string(domain));
    std::string a = std::to_string(v), b = std::to_string(w);
    out = "1" + a + b;  // a leading 1 so ids never start with 0
    out.resize(digits, '0');
    return out;
}

}  // namespace

std::optional<ExternalIdentity> LocalIdentityVerifier::VerifyGoogle(std::string_view serverAuthCode) const {
    if (!Plausible(serverAuthCode)) return std::nullopt;
    return ExternalIdentity{DerivedDigits("google", serverAuthCode, 21), {}, {}};
}

std::optional<ExternalIdentity> LocalIdentityVerifier::VerifyFacebook(std::string_view accessToken) const {
    if (!Plausible(accessToken)) return std::nullopt;
    return ExternalIdentity{DerivedDigits("facebook", accessToken, 16), {}, {}};
}

}  // namespace backend
