#include "backend/ReceiptVerifier.h"

#include "backend/Crypto.h"

namespace backend {

bool HmacReceiptVerifier::Verify(std::string_view receiptJson, std::string_view signature) const {
    if (key_.empty() || signature.empty()) return false;
    return crypto::ConstantTimeEquals(SignReceipt(key_, receiptJson), signature);
}

std::string SignReceipt(std::string_view key, std::string_view receiptJson) {
    return crypto::HmacSha256Base64(key, receiptJson);
}

}  // namespace backend
