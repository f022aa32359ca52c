#pragma once
// The store's RSA key pair in files. The private key (the store's: whoever holds it can mint
// receipts) is written owner-only (0600); the public key, which back-ends trust, is not a secret.
//
//   catwalk-backend create-store-key --private store.pem --public store.pub.pem
//   auto keys = backend::LoadOrCreateStoreKeys(dataDir, why);   // the embedded set-up's pair

#include <filesystem>
#include <optional>
#include <string>

#include "backend/Crypto.h"

namespace backend {

// Key files are small; anything longer is not one.
inline constexpr size_t kMaxKeyFileBytes = 64 * 1024;

// A new pair in two files that must not exist yet. nullopt on success, else why not.
std::optional<std::string> CreateStoreKeyFiles(const std::filesystem::path& privateKeyFile,
                                               const std::filesystem::path& publicKeyFile);

// The text of a key file; nullopt (why) when it cannot be read or is too long to be a key.
std::optional<std::string> ReadKeyFile(const std::filesystem::path& file, std::string* why = nullptr);

// The embedded back-end's store pair in dir: "store_key.pem" (private, 0600) beside
// "store_key.pub.pem", made on first use. Two programs starting at once agree on one pair (the
// private key is put in place with link(), which never replaces). nullopt (why) on failure.
inline constexpr const char* kStorePrivateKeyFile = "store_key.pem";
inline constexpr const char* kStorePublicKeyFile = "store_key.pub.pem";
std::optional<crypto::KeyPair> LoadOrCreateStoreKeys(const std::filesystem::path& dir, std::string* why = nullptr);

}  // namespace backend
