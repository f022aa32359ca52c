#pragma once
// The few cryptographic jobs of the back-end, on OpenSSL's libcrypto.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace backend::crypto
