#pragma once
// Helpers shared by the back-end and transport tests.

#include <filesystem>
#include <string>
#include <string_view>

#include "backend/Crypto.h"
#include "tests/engine/storage/TempDir.h"

namespace backendtest {

// The small, fixed seed the tests are written against (not the game's content).
inline std::filesystem::path SeedDir() { return std::filesystem::path(CATWALK_SOURCE_DIR) / "tests/backend/seed"; }

// The tests' store key pair, made once per test program (an RSA key takes a moment to make).
inline const backend::crypto::KeyPair& TestStoreKeys() {
    static const backend::crypto::KeyPair keys = *backend::crypto::GenerateRsaKeyPair();
    return keys;
}
// The store's signature of a receipt's purchase data with the tests' key (SHA256withRSA).
inline std::string SignTestReceipt(std::string_view purchaseJson,
                                   backend::crypto::Digest digest = backend::crypto::Digest::Sha256) {
    static const backend::crypto::PrivateKey key = *backend::crypto::PrivateKey::FromPem(TestStoreKeys().privatePem);
    return key.SignBase64(purchaseJson, digest);
}
inline constexpr const char* kTitleId = "CATWALK";

using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

// A copy of the test seed that a test may edit.
inline void CopySeed(const std::filesystem::path& to) {
    std::filesystem::copy(SeedDir(), to, std::filesystem::copy_options::recursive);
}

}  // namespace backendtest
