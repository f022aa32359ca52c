#include "backend/StoreKeys.h"

#include <system_error>

#include "engine/core/PrivateFile.h"
#include "engine/core/Text.h"

namespace backend {

namespace fs = std::filesystem;

namespace {

void SetWhy(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

}  // namespace

std::optional<std::string> ReadKeyFile(const fs::path& file, std::string* why) {
    std::string reason;
    auto text = eng::ReadSmallFile(file.string(), kMaxKeyFileBytes, &reason);
    if (!text) SetWhy(why, eng::Cat(file.string(), ": ", reason));
    return text;
}

std::optional<std::string> CreateStoreKeyFiles(const fs::path& privateKeyFile, const fs::path& publicKeyFile) {
    std::error_code ec;
    for (const fs::path& file : {privateKeyFile, publicKeyFile})
        if (fs::exists(file, ec)) return eng::Cat(file.string(), " exists already; it is left as it is");
    std::string why;
    auto pair = crypto::GenerateRsaKeyPair(2048, &why);
    if (!pair) return why;
    if (auto problem = eng::CreatePrivateFile(privateKeyFile.string(), pair->privatePem))
        return eng::Cat(privateKeyFile.string(), ": ", *problem);
    if (auto problem = eng::CreatePrivateFile(publicKeyFile.string(), pair->publicPem))
        return eng::Cat(publicKeyFile.string(), ": ", *problem);
    // The public key is for sharing.
    fs::permissions(publicKeyFile, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add, ec);
    return std::nullopt;
}

std::optional<crypto::KeyPair> LoadOrCreateStoreKeys(const fs::path& dir, std::string* why) {
    const fs::path privateFile = dir / kStorePrivateKeyFile;
    std::string reason;
    std::optional<std::string> pem = eng::ReadSmallFile(privateFile.string(), kMaxKeyFileBytes, &reason);
    if (!pem && reason == "missing") {
        auto pair = crypto::GenerateRsaKeyPair(2048, &reason);
        if (!pair) {
            SetWhy(why, reason);
            return std::nullopt;
        }
        auto problem = eng::CreatePrivateFile(privateFile.string(), pair->privatePem);
        if (problem && *problem != "exists") {
            SetWhy(why, eng::Cat(privateFile.string(), ": ", *problem));
            return std::nullopt;
        }
        // Ours, or the pair of a program that was first.
        pem = problem ? eng::ReadSmallFile(privateFile.string(), kMaxKeyFileBytes, &reason) : pair->privatePem;
    }
    if (!pem) {
        SetWhy(why, eng::Cat(privateFile.string(), ": ", reason));
        return std::nullopt;
    }
    if (auto problem = eng::MakePrivateIfPresent(privateFile.string())) {
        SetWhy(why, eng::Cat(privateFile.string(), ": ", *problem));
        return std::nullopt;
    }
    auto key = crypto::PrivateKey::FromPem(*pem, &reason);
    if (!key) {
        SetWhy(why, eng::Cat(privateFile.string(), ": ", reason));
        return std::nullopt;
    }
    crypto::KeyPair pair{*pem, key->PublicPem()};
    // The public half beside it, for a catwalk-backend that should trust this store too.
    const fs::path publicFile = dir / kStorePublicKeyFile;
    std::string existing;
    auto current = eng::ReadSmallFile(publicFile.string(), kMaxKeyFileBytes, &existing);
    if (!current || *current != pair.publicPem) eng::WritePrivateFile(publicFile.string(), pair.publicPem);
    return pair;
}

}  // namespace backend
