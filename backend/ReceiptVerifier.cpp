/*
 * Loads the configured store keys once, leaving out those that do not read, and accepts a receipt
 * as soon as one key confirms its signature under SHA-1 or SHA-256.
 */
#include "backend/ReceiptVerifier.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace backend {

namespace {
// A signature of a 2048- to 8192-bit key is at most 1366 base64 characters.
constexpr size_t kMaxSignatureLength = 2048;
}  // namespace

RsaReceiptVerifier::RsaReceiptVerifier(const std::vector<std::string>& publicKeyTexts) {
    for (size_t i = 0; i < publicKeyTexts.size(); ++i) {
        std::string why;
        if (auto key = crypto::PublicKey::FromPem(publicKeyTexts[i], &why)) {
            eng::Log::Info(eng::Cat("backend: trusting store key ", key->Fingerprint().substr(0, 16)));
            keys_.push_back(std::move(*key));
        } else {
            // Places count from one: a bad first entry is logged as store key 1.
            eng::Log::Error(eng::Cat("backend: store key ", i + 1, " is not used: ", why));
        }
    }
}

bool RsaReceiptVerifier::Verify(std::string_view receiptJson, std::string_view signature) const {
    // The length cap comes before any key work. With no keys loaded the loops run zero times and
    // the answer is false.
    if (signature.empty() || signature.size() > kMaxSignatureLength) return false;
    for (const crypto::PublicKey& key : keys_)
        for (crypto::Digest digest : {crypto::Digest::Sha1, crypto::Digest::Sha256})
            if (key.Verify(receiptJson, signature, digest)) return true;
    return false;
}

}  // namespace backend
