// The local back-end as the desktop's Google and Facebook sign-in servers: it issues the signed
// server auth codes and access tokens that LinkGoogleAccount and LinkFacebookAccount check, for
// the name and e-mail address the player gave in the game's sign-in dialog. Only logged-in
// players get them, and nothing is stored: the credential itself carries who it is for.

#include <algorithm>

#include "backend/Crypto.h"
#include "backend/IdentityVerifier.h"
#include "backend/ServiceInternal.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace backend::detail {

namespace {

constexpr size_t kMaxNameCodePoints = 64;
constexpr size_t kMaxEmailLength = 254;
constexpr const char* kIdentityKeyName = "identity_key";

size_t CodePoints(std::string_view s) {
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool HasControl(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

bool LooksLikeEmail(std::string_view e) {
    if (e.empty() || e.size() > kMaxEmailLength || HasControl(e) || e.find(' ') != std::string_view::npos) return false;
    const size_t at = e.find('@');
    if (at == std::string_view::npos || at == 0 || e.find('@', at + 1) != std::string_view::npos) return false;
    const std::string_view domain = e.substr(at + 1);
    const size_t dot = domain.find('.');
    return dot != std::string_view::npos && dot > 0 && domain.back() != '.';
}

}  // namespace

std::string IdentityKeyOf(Connection& db) {
    {
        auto st = db.Prepare("SELECT value FROM meta WHERE key = ?1");
        st.Bind(1, kIdentityKeyName);
        if (st.Step() && !st.Text(0).empty()) return st.Text(0);
    }
    std::string key = crypto::RandomHex(32);
    if (key.empty()) throw std::runtime_error("the random generator failed");
    // Another process sharing the database may have made one first: the stored one wins.
    db.Prepare("INSERT OR IGNORE INTO meta(key, value) VALUES(?1, ?2)").Bind(1, kIdentityKeyName).Bind(2, key).Run();
    auto st = db.Prepare("SELECT value FROM meta WHERE key = ?1");
    st.Bind(1, kIdentityKeyName);
    if (!st.Step()) throw std::runtime_error("the identity key could not be stored");
    eng::Log::Info("backend: made the identity key of this database (desktop sign-ins)");
    return st.Text(0);
}

Outcome GetDesktopSignInCredential(Context& ctx) {
    Fields f(ctx.body);
    auto provider = f.Str("Provider", true);
    auto name = f.Str("Name", true);
    auto email = f.Str("Email", true);
    IdentityProvider kind = IdentityProvider::Google;
    if (provider) {
        if (*provider == "Google")
            kind = IdentityProvider::Google;
        else if (*provider == "Facebook")
            kind = IdentityProvider::Facebook;
        else
            f.Problem("Provider", "Use Google or Facebook.");
    }
    if (name && (CodePoints(*name) > kMaxNameCodePoints || HasControl(*name)))
        f.Problem("Name", eng::Cat("Names are 1 to ", kMaxNameCodePoints, " characters without control characters."));
    if (email && !LooksLikeEmail(*email)) f.Problem("Email", "The Email field is not a valid e-mail address.");
    if (!f.Ok()) return f.Error();

    auto issued = ctx.identities.Issue(kind, *name, *email);
    if (!issued) return Fail(ErrorKind::APINotEnabledForGameClientAccess, "This back-end issues no desktop sign-ins");
    return json{{"Provider", ToString(kind)},
                {"ExternalId", issued->identity.id},
                {"Name", issued->identity.name},
                {"Email", issued->identity.email},
                {"Credential", issued->credential}};
}

}  // namespace backend::detail
