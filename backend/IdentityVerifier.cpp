/*
 * Signs and checks the credentials of the local sign-ins with one secret key. Issue cleans the
 * name and e-mail, derives the account id from the e-mail, and signs a payload of all three plus
 * an expiry; Verify repeats the derivations over what it receives and compares. Issued credentials
 * are not stored here, so both sides must build the signed text and the id identically, or
 * credentials already handed out stop working.
 */
#include "backend/IdentityVerifier.h"

#include <cctype>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/Crypto.h"
#include "engine/core/Log.h"

namespace backend {

namespace {

using json = nlohmann::json;

constexpr size_t kMinKeyLength = 16;

// A provider other than Google takes the Facebook branch here and in the helpers below, so a new
// enumerator needs its own case in each of them.
const char* KindOf(IdentityProvider p) { return p == IdentityProvider::Google ? "cwg1" : "cwfb1"; }
size_t IdDigits(IdentityProvider p) { return p == IdentityProvider::Google ? 21 : 16; }
int64_t LifetimeMs(IdentityProvider p) {
    return p == IdentityProvider::Google ? SignedIdentityVerifier::kGoogleCodeLifetimeMs
                                         : SignedIdentityVerifier::kFacebookTokenLifetimeMs;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Decimal digits from a keyed digest, with a leading 1 so ids never start with 0.
std::string Digits(std::string_view key, std::string_view data, size_t count) {
    std::string mac = crypto::HmacSha256Base64(key, data);
    std::string out = "1";
    // A 64-bit number yields at most 20 digits, taken lowest first, and can run out sooner. The
    // refill hashes the digits made so far along with the digest, so the sequence does not simply
    // restart. Changing a step here changes the ids of existing accounts.
    uint64_t acc = crypto::Sha256Prefix64(mac);
    while (out.size() < count) {
        out += static_cast<char>('0' + acc % 10);
        acc /= 10;
        if (acc == 0) acc = crypto::Sha256Prefix64(mac + out);
    }
    return out;
}

// The signature of a credential: the keyed digest in URL-safe Base64 without padding.
std::string Mac(std::string_view key, std::string_view data) {
    std::string s = crypto::HmacSha256Base64(key, data);
    while (!s.empty() && s.back() == '=') s.pop_back();
    for (char& c : s) c = c == '+' ? '-' : c == '/' ? '_' : c;
    return s;
}

// The text as JSON keeps it: bytes that are not UTF-8 replaced.
std::string Sanitized(std::string_view text) {
    // Issue serializes its payload with a plain dump(), which throws on invalid UTF-8; this round
    // trip makes the text fit for that.
    return json::parse(json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace)).get<std::string>();
}

// Null when the key is missing or holds no string. The pointer aims into `j`, so it is good only
// while that object lives unchanged.
const std::string* Text(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

const char* ToString(IdentityProvider provider) { return provider == IdentityProvider::Google ? "Google" : "Facebook"; }

std::string NormalizedEmail(std::string_view email) {
    // Only spaces and tabs at the ends go; inner ones stay. A blank address becomes empty, which
    // IdFor takes as no account.
    const size_t from = email.find_first_not_of(" \t");
    if (from == std::string_view::npos) return {};
    const size_t to = email.find_last_not_of(" \t");
    return Lower(email.substr(from, to - from + 1));
}

SignedIdentityVerifier::SignedIdentityVerifier(std::string key, NowFunction now) : key_(std::move(key)), now_(std::move(now)) {
    if (key_.size() < kMinKeyLength)
        eng::Log::Warning("SignedIdentityVerifier: the identity key is shorter than 16 bytes; sign-ins are easy to forge");
}

int64_t SignedIdentityVerifier::Now() const { return now_ ? now_() : SystemNowMs(); }

std::optional<std::string> SignedIdentityVerifier::IdFor(IdentityProvider provider, std::string_view email) const {
    const std::string normal = NormalizedEmail(email);
    if (normal.empty()) return std::nullopt;
    return Digits(key_, std::string("id:") + ToString(provider) + ":" + normal, IdDigits(provider));
}

std::optional<IssuedCredential> SignedIdentityVerifier::Issue(IdentityProvider provider, std::string_view name,
                                                              std::string_view email) const {
    // As the credential will carry them: text that is not UTF-8 replaced, the e-mail normalized.
    const std::string cleanName = Sanitized(name), cleanEmail = NormalizedEmail(Sanitized(email));
    auto id = IdFor(provider, cleanEmail);
    if (!id) return std::nullopt;
    IssuedCredential issued;
    issued.identity = ExternalIdentity{*id, cleanName, cleanEmail};
    const json payload = {{"sub", issued.identity.id},
                          {"name", issued.identity.name},
                          {"email", issued.identity.email},
                          {"exp", Now() + LifetimeMs(provider)}};
    const std::string head = std::string(KindOf(provider)) + "." + crypto::Base64UrlEncode(payload.dump());
    const std::string signature = Mac(key_, head);
    if (signature.empty()) return std::nullopt;
    issued.credential = head + "." + signature;
    return issued;
}

std::optional<ExternalIdentity> SignedIdentityVerifier::Verify(IdentityProvider provider, std::string_view credential) const {
    if (credential.empty() || credential.size() > kMaxCredentialLength) return std::nullopt;
    const size_t first = credential.find('.');
    const size_t second = first == std::string_view::npos ? first : credential.find('.', first + 1);
    // Exactly two dots are accepted. A missing first dot leaves `second` at npos too, and that
    // test comes first.
    if (second == std::string_view::npos || credential.find('.', second + 1) != std::string_view::npos) return std::nullopt;
    if (credential.substr(0, first) != KindOf(provider)) return std::nullopt;
    const std::string_view head = credential.substr(0, second);
    const std::string expected = Mac(key_, head);
    // The signature is checked before the payload is decoded, so only text signed with this key
    // reaches the JSON parser. An empty expected value is refused because a credential ending in a
    // dot would equal it.
    if (expected.empty() || !crypto::ConstantTimeEquals(expected, credential.substr(second + 1))) return std::nullopt;

    auto text = crypto::Base64UrlDecode(credential.substr(first + 1, second - first - 1));
    if (!text) return std::nullopt;
    const json payload = json::parse(*text, nullptr, false);
    if (!payload.is_object()) return std::nullopt;
    const std::string* sub = Text(payload, "sub");
    const std::string* name = Text(payload, "name");
    const std::string* email = Text(payload, "email");
    auto exp = payload.find("exp");
    if (!sub || !name || !email || exp == payload.end() || !exp->is_number_integer()) return std::nullopt;
    if (exp->get<int64_t>() <= Now()) return std::nullopt;  // past its lifetime
    // A blank e-mail has no id, and an empty optional differs from any string, so it is refused
    // here as well.
    if (IdFor(provider, *email) != *sub) return std::nullopt;
    return ExternalIdentity{*sub, *name, *email};
}

std::optional<ExternalIdentity> SignedIdentityVerifier::VerifyGoogle(std::string_view serverAuthCode) const {
    return Verify(IdentityProvider::Google, serverAuthCode);
}

std::optional<ExternalIdentity> SignedIdentityVerifier::VerifyFacebook(std::string_view accessToken) const {
    return Verify(IdentityProvider::Facebook, accessToken);
}

}  // namespace backend
