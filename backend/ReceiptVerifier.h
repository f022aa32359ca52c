#pragma once
// Checks that a store receipt really comes from the store. The hosted service asks Google Play;
// the local back-end checks the HMAC signature that the desktop purchase layer puts on its
// receipts, with a key both sides read from their settings.

#include <string>
#include <string_view>

namespace backend {

class ReceiptVerifier {
public:
    virtual ~ReceiptVerifier() = default;
    // True when `signature` was made for exactly `receiptJson`.
    virtual bool Verify(std::string_view receiptJson, std::string_view signature) const = 0;
};

// signature = Base64(HMAC-SHA256(key, receiptJson)).
class HmacReceiptVerifier : public ReceiptVerifier {
public:
    explicit HmacReceiptVerifier(std::string key) : key_(std::move(key)) {}
    bool Verify(std::string_view receiptJson, std::string_view signature) const override;

private:
    std::string key_;
};

// What the desktop store does to sign a receipt (and what tests use).
std::string SignReceipt(std::string_view key, std::string_view receiptJson);

// Default key of the local store simulation; a setting on both sides (--receipt-key or
// CATWALK_RECEIPT_KEY), so a shared back-end can use its own.
inline constexpr const char* kDefaultReceiptKey = "catwalk-desktop-store";

}  // namespace backend
