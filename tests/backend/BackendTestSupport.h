#pragma once
// Helpers shared by the back-end and transport tests.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "backend/Crypto.h"
#include "backend/Database.h"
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

// The PostgreSQL server the back-end's tests run against instead of SQLite, when the environment
// names one (scripts/test-postgres.sh does): CATWALK_TEST_POSTGRES=postgresql://...
inline std::string TestPostgresUrl() {
    const char* url = std::getenv("CATWALK_TEST_POSTGRES");
    return url ? std::string(url) : std::string();
}
inline bool TestingOnPostgres() { return !TestPostgresUrl().empty(); }

// A database of one test's own, empty at first, gone with it: on SQLite in memory (Memory) or in
// a file of a temporary folder (Lasting: for services that open it one after the other); on the
// test PostgreSQL server, when there is one, a schema of its own either way.
class TestDatabase {
public:
    enum Kind { Memory, Lasting };
    explicit TestDatabase(Kind kind = Memory) {
        const std::string server = TestPostgresUrl();
        if (server.empty()) {
            if (kind == Memory) {
                location_ = ":memory:";
            } else {
                dir_ = std::make_unique<TempDir>();
                location_ = dir_->File("backend.db");
            }
            return;
        }
        std::string why;
        admin_ = backend::Connection::Open(server, why);
        if (!admin_) throw std::runtime_error("CATWALK_TEST_POSTGRES cannot be reached: " + why);
        schema_ = "test_" + backend::crypto::RandomHex(8);
        admin_->Exec("CREATE SCHEMA " + schema_);  // a name of hex digits: nothing to quote
        location_ = server + (server.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_;
    }
    ~TestDatabase() {
        if (admin_) {
            try {
                admin_->Exec("DROP SCHEMA " + schema_ + " CASCADE");
            } catch (const backend::DbError&) {
            }
        }
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& location() const { return location_; }
    bool postgres() const { return admin_ != nullptr; }
    // For tests that look at the database themselves.
    std::unique_ptr<backend::Connection> Open() const {
        std::string why;
        return backend::Connection::Open(location_ == ":memory:" ? std::string() : location_, why);
    }

private:
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<backend::Connection> admin_;
    std::string schema_;
    std::string location_;
};

// A copy of the test seed that a test may edit.
inline void CopySeed(const std::filesystem::path& to) {
    std::filesystem::copy(SeedDir(), to, std::filesystem::copy_options::recursive);
}

}  // namespace backendtest
