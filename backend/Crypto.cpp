/*
 * Wraps OpenSSL for random ids, SHA-256 and HMAC, and for making, reading and using RSA keys, and
 * carries its own strict standard Base64 codec. Keys enter as text through the two FromPem
 * methods, which accept RSA only, and are then held by a shared pointer that frees them.
 * SignBase64 and Verify meet in the middle: one emits standard Base64, the other decodes it before
 * checking. Failures come back as an empty string, nullopt or false, with a reason in the optional
 * why argument where there is one.
 */
#include "backend/Crypto.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include <array>
#include <limits>

namespace backend::crypto {

namespace {

// The caller's digits string picks the letter case: byte 0xAF becomes AF for RandomHex and af for
// Sha256Hex.
std::string Hex(const unsigned char* data, size_t size, const char* digits) {
    std::string out(size * 2, '0');
    for (size_t i = 0; i < size; ++i) {
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 0x0f];
    }
    return out;
}

// OpenSSL's reason for the last failure, and the queue emptied.
std::string LastError(const char* what) {
    // ERR_get_error takes the oldest queued entry, usually the root cause.
    unsigned long code = ERR_get_error();
    // The remaining entries are dropped so that a later failure on this thread does not report
    // them as its own reason.
    ERR_clear_error();
    if (code == 0) return what;
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return std::string(what) + ": " + text;
}

// Callers may pass null for why when they don't want the reason.
void SetWhy(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using KeyPtr = std::shared_ptr<evp_pkey_st>;

// Takes over the caller's reference, so call it once per raw key and don't free that key
// afterwards.
KeyPtr Own(EVP_PKEY* key) { return KeyPtr(key, EVP_PKEY_free); }

Bio MemoryIn(std::string_view text) {
    // BIO_new_mem_buf takes an int length; longer PEM texts are not keys.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return Bio(nullptr, BIO_free);
    // The BIO reads the caller's bytes in place without copying them, so text must outlive it.
    return Bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), BIO_free);
}

std::string MemoryText(BIO* bio) {
    char* data = nullptr;
    // The pointer still belongs to the BIO, hence the copy into a string before the BIO is freed.
    long size = BIO_get_mem_data(bio, &data);
    return size > 0 && data ? std::string(data, static_cast<size_t>(size)) : std::string();
}

const EVP_MD* DigestOf(Digest digest) { return digest == Digest::Sha1 ? EVP_sha1() : EVP_sha256(); }

// Checks the base type, so an EC key or a key restricted to RSA-PSS is refused.
bool IsRsa(const EVP_PKEY* key) { return key && EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA; }

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet: the character's index there, or -1 for anything else, including '='.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string RandomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    // If the generator fails the result is empty rather than predictable, so callers must check
    // for an empty string.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) return {};
    return Hex(reinterpret_cast<const unsigned char*>(raw.data()), bytes, "0123456789ABCDEF");
}

std::string Sha256Hex(std::string_view data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return Hex(digest, sizeof digest, "0123456789abcdef");
}

// Reads the first eight digest bytes as a big-endian number, the same value as the first 16 digits
// of Sha256Hex.
uint64_t Sha256Prefix64(std::string_view data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | digest[i];
    return v;
}

std::string HmacSha256Base64(std::string_view key, std::string_view data) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
              data.size(), mac, &macLength))
        return {};
    // EVP_EncodeBlock also writes a terminating zero, hence the extra byte. A 32-byte MAC needs 4
    // * 11 + 1 = 45 bytes, and the resize below leaves 44 characters.
    std::string out(4 * ((macLength + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), mac, static_cast<int>(macLength));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

std::string Base64UrlEncode(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    while (!out.empty() && out.back() == '=') out.pop_back();
    for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
    return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
    // One character left over carries only 6 bits, too few for a byte, so no valid text has this
    // length.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string padded;
    padded.reserve(text.size() + 3);
    for (char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!plain && c != '-' && c != '_') return std::nullopt;
        padded += c == '-' ? '+' : c == '_' ? '/' : c;
    }
    // Restores the padding that the URL form leaves off. "QQ" gets two signs, decodes to 3 bytes,
    // and is cut to the single byte 'A' below.
    const size_t pad = (4 - padded.size() % 4) % 4;
    padded.append(pad, '=');
    std::string out(padded.size() / 4 * 3 + 1, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(padded.data()), static_cast<int>(padded.size()));
    if (n < 0) return std::nullopt;
    out.resize(static_cast<size_t>(n) - pad);  // DecodeBlock counts the padding as zero bytes
    // Only the canonical spelling of those bytes is accepted, so one value has one text.
    if (Base64UrlEncode(out) != text) return std::nullopt;
    return out;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // Lengths are compared openly; only the contents are compared in constant time.
    if (a.size() != b.size()) return false;
    // Both are empty here if a is, which also keeps the null pointers of default views away from
    // CRYPTO_memcmp.
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                           static_cast<uint8_t>(bytes[i + 2]);
        // Splits 24 bits into four 6-bit indexes, highest first.
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 0x3f];
    }
    const size_t rest = bytes.size() - i;
    // One or two bytes remain. The single byte 'A' (0x41) gives v = 0x410000, both indexes are 16,
    // and the text is "QQ==".
    if (rest > 0) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 0x3f];
        out += kAlphabet[(v >> 12) & 0x3f];
        out += rest == 2 ? kAlphabet[(v >> 6) & 0x3f] : '=';
        out += '=';
    }
    return out;
}

// Accepts padded standard Base64 only: whitespace, the URL alphabet or a missing '=' gives
// nullopt. Empty text decodes to an empty string.
std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=') {
                // Padding only at the very end, and only in the last two places.
                if (!last || k < 2) return std::nullopt;
                ++pad;
                // A padding sign still shifts in six zero bits, so the byte positions used below
                // hold for a padded group too.
                v <<= 6;
                continue;
            }
            const int s = Sextet(c);
            // Once a '=' was seen, only another may follow, so "QQ=Q" is refused.
            if (s < 0 || pad > 0) return std::nullopt;
            v = (v << 6) | static_cast<uint32_t>(s);
        }
        out += static_cast<char>((v >> 16) & 0xff);
        if (pad < 2) out += static_cast<char>((v >> 8) & 0xff);
        if (pad < 1) out += static_cast<char>(v & 0xff);
    }
    return out;
}

std::optional<KeyPair> GenerateRsaKeyPair(int bits, std::string* why) {
    EVP_PKEY* raw = EVP_RSA_gen(static_cast<unsigned int>(bits));
    if (!raw) {
        SetWhy(why, LastError("RSA key generation failed"));
        return std::nullopt;
    }
    // Owned at once, so the early return below frees the key too.
    KeyPtr key = Own(raw);
    Bio priv(BIO_new(BIO_s_mem()), BIO_free);
    Bio pub(BIO_new(BIO_s_mem()), BIO_free);
    // The null cipher means the private key is written unencrypted; whoever stores the text has to
    // protect it.
    if (!priv || !pub || PEM_write_bio_PrivateKey(priv.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
        PEM_write_bio_PUBKEY(pub.get(), key.get()) != 1) {
        SetWhy(why, LastError("writing the new key pair failed"));
        return std::nullopt;
    }
    return KeyPair{MemoryText(priv.get()), MemoryText(pub.get())};
}

std::optional<PublicKey> PublicKey::FromPem(std::string_view pem, std::string* why) {
    Bio in = MemoryIn(pem);
    if (!in) {
        SetWhy(why, "the key text is too long");
        return std::nullopt;
    }
    EVP_PKEY* raw = PEM_read_bio_PUBKEY(in.get(), nullptr, nullptr, nullptr);
    // Only text without a PEM header gets the second attempt, so a damaged PEM keeps OpenSSL's own
    // reason for the message below.
    if (!raw && pem.find("-----BEGIN") == std::string_view::npos) {
        // The form the store's console hands out: the base64 of the DER key, without PEM lines.
        ERR_clear_error();
        // Base64Decode refuses whitespace, so line breaks and blanks from pasting are removed
        // first.
        std::string compact;
        for (char c : pem)
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') compact += c;
        if (auto der = Base64Decode(compact)) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(der->data());
            // d2i_PUBKEY moves the pointer it is given, which is why it gets p and not the buffer
            // itself.
            raw = d2i_PUBKEY(nullptr, &p, static_cast<long>(der->size()));
        }
    }
    if (!raw) {
        SetWhy(why, LastError("not a PEM public key, nor the base64 of one"));
        return std::nullopt;
    }
    PublicKey key;
    key.key_ = Own(raw);
    if (!IsRsa(key.key_.get())) {
        SetWhy(why, "not an RSA key");
        return std::nullopt;
    }
    unsigned char* der = nullptr;
    // With der null, i2d_PUBKEY allocates the buffer, which is freed below. Hashing this
    // re-encoded form gives a key the same fingerprint whether it came as PEM or as bare Base64.
    const int length = i2d_PUBKEY(key.key_.get(), &der);
    if (length > 0 && der) {
        key.fingerprint_ = Sha256Hex(std::string_view(reinterpret_cast<const char*>(der), static_cast<size_t>(length)));
        OPENSSL_free(der);
    }
    return key;
}

bool PublicKey::Verify(std::string_view data, std::string_view signatureBase64, Digest digest) const {
    if (!key_) return false;
    const std::optional<std::string> signature = Base64Decode(signatureBase64);
    if (!signature || signature->empty()) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Only a result of exactly 1 counts as a match, since OpenSSL can report errors with negative
    // values, which would otherwise test as true.
    bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, DigestOf(digest), nullptr, key_.get()) == 1 &&
              EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                               reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    ERR_clear_error();  // a bad signature leaves its reason on this thread's queue
    return ok;
}

std::optional<PrivateKey> PrivateKey::FromPem(std::string_view pem, std::string* why) {
    Bio in = MemoryIn(pem);
    // No passphrase callback: an encrypted key is refused rather than prompted for.
    EVP_PKEY* raw = in ? PEM_read_bio_PrivateKey(in.get(), nullptr, [](char*, int, int, void*) { return 0; }, nullptr)
                       : nullptr;
    if (!raw) {
        SetWhy(why, LastError("not a PEM private key (or one protected by a passphrase)"));
        return std::nullopt;
    }
    PrivateKey key;
    key.key_ = Own(raw);
    if (!IsRsa(key.key_.get())) {
        SetWhy(why, "not an RSA key");
        return std::nullopt;
    }
    return key;
}

std::string PrivateKey::SignBase64(std::string_view data, Digest digest) const {
    if (!key_) return {};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t size = 0;
    // The first EVP_DigestSign call has no output buffer and only asks for the largest signature
    // size; the second one signs.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, DigestOf(digest), nullptr, key_.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1) {
        ERR_clear_error();
        return {};
    }
    std::string signature(size, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1) {
        ERR_clear_error();
        return {};
    }
    // The second call stores the real length, which may be below that maximum. A 2048-bit key
    // gives 256 bytes, or 344 Base64 characters.
    signature.resize(size);
    return Base64Encode(signature);
}

// Derives the public half from the private key, in the PEM form that PublicKey::FromPem reads.
// Empty when no key is loaded or writing fails.
std::string PrivateKey::PublicPem() const {
    Bio out(BIO_new(BIO_s_mem()), BIO_free);
    if (!key_ || !out || PEM_write_bio_PUBKEY(out.get(), key_.get()) != 1) {
        ERR_clear_error();
        return {};
    }
    return MemoryText(out.get());
}

}  // namespace backend::crypto
