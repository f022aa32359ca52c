#pragma once
// The few cryptographic jobs of the back-end, on OpenSSL's libcrypto: random ids, digests, and
// the RSA signatures of store receipts (the store signs a purchase with its private key, the
// back-end checks it with the public keys it trusts).
//
//   auto pair = crypto::GenerateRsaKeyPair();                  // PEM texts
//   auto priv = crypto::PrivateKey::FromPem(pair->privatePem);
//   std::string sig = priv->SignBase64(json);                  // SHA256withRSA, base64
//   crypto::PublicKey::FromPem(pair->publicPem)->VerifyBase64(json, sig);  // true
//
// Keys are immutable once read: one key may sign or verify on any number of threads at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace backend::crypto {

// Upper-case hex of `bytes` random bytes from the OpenSSL generator; empty if it fails.
std::string RandomHex(size_t bytes);
// Lower-case hex SHA-256, used to keep secrets out of the database.
std::string Sha256Hex(std::string_view data);
// The first 8 bytes of SHA-256 as a number (stable ids derived from a secret).
uint64_t Sha256Prefix64(std::string_view data);
// Base64 of HMAC-SHA256(key, data).
std::string HmacSha256Base64(std::string_view key, std::string_view data);
// URL-safe Base64 without padding ("-" and "_" for "+" and "/"), and back; nothing when the
// text is not such Base64.
std::string Base64UrlEncode(std::string_view bytes);
std::optional<std::string> Base64UrlDecode(std::string_view text);
// Equality that takes the same time wherever the texts differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

// Standard base64 with padding.
std::string Base64Encode(std::string_view bytes);
// Strict: only the standard alphabet, padding where it belongs, no white space; nullopt otherwise.
std::optional<std::string> Base64Decode(std::string_view text);

// The digests of the store's signature schemes: SHA1withRSA (Google Play's) and SHA256withRSA.
enum class Digest { Sha1, Sha256 };

struct KeyPair {
    std::string privatePem;  // PKCS#8 "PRIVATE KEY"
    std::string publicPem;   // SubjectPublicKeyInfo "PUBLIC KEY"
};
// A new RSA key pair; nullopt (why in `why`) when OpenSSL cannot make one.
std::optional<KeyPair> GenerateRsaKeyPair(int bits = 2048, std::string* why = nullptr);

class PublicKey {
public:
    // An RSA public key from PEM ("PUBLIC KEY"), or from the bare base64 of its DER form as the
    // store's console shows it; nullopt (why) otherwise.
    static std::optional<PublicKey> FromPem(std::string_view pem, std::string* why = nullptr);
    // True when signatureBase64 is this key's PKCS#1 v1.5 signature of data with the digest.
    bool Verify(std::string_view data, std::string_view signatureBase64, Digest digest) const;
    // The lower-case hex SHA-256 of the key's DER form, for log lines that name a key.
    const std::string& Fingerprint() const { return fingerprint_; }

private:
    std::shared_ptr<evp_pkey_st> key_;
    std::string fingerprint_;
};

class PrivateKey {
public:
    // An RSA private key from PEM (PKCS#8 or PKCS#1, not encrypted); nullopt (why) otherwise.
    static std::optional<PrivateKey> FromPem(std::string_view pem, std::string* why = nullptr);
    // Base64 of the PKCS#1 v1.5 signature of data; empty when OpenSSL fails.
    std::string SignBase64(std::string_view data, Digest digest = Digest::Sha256) const;
    // The matching public key as PEM.
    std::string PublicPem() const;

private:
    std::shared_ptr<evp_pkey_st> key_;
};

}  // namespace backend::crypto
