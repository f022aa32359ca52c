#pragma once
// Checks that a store receipt really comes from the store: the store signs the purchase JSON with
// its RSA private key (SHA1withRSA, as Google Play does, or SHA256withRSA) and sends the base64
// signature beside it; the back-end checks it with the store public keys of its configuration.
// No key is built in: a back-end that trusts none refuses every receipt.
// Thread-safe once built.

#include <string>
#include <string_view>
#include <vector>

#include "backend/Crypto.h"

namespace backend {

class ReceiptVerifier {
public:
    virtual ~ReceiptVerifier() = default;
    // Whether any store key is trusted at all (without one no receipt can be valid).
    virtual bool HasTrustedKeys() const = 0;
    // True when `signature` was made for exactly `receiptJson` by a trusted store.
    virtual bool Verify(std::string_view receiptJson, std::string_view signature) const = 0;
};

class RsaReceiptVerifier : public ReceiptVerifier {
public:
    // Keys that do not read are left out, each with an error line naming its place in the list.
    explicit RsaReceiptVerifier(const std::vector<std::string>& publicKeyTexts);
    bool HasTrustedKeys() const override { return !keys_.empty(); }
    bool Verify(std::string_view receiptJson, std::string_view signature) const override;
    size_t KeyCount() const { return keys_.size(); }

private:
    std::vector<crypto::PublicKey> keys_;
};

}  // namespace backend
