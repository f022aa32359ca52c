#include "online/GooglePurchase.h"

std::optional<JsonData> JsonData::FromJson(const std::string& /*json*/) {
    // Filled with the coin-store work.
    return std::nullopt;
}

std::optional<PayloadData> PayloadData::FromJson(const std::string& /*json*/) {
    // Filled with the coin-store work.
    return std::nullopt;
}

std::optional<GooglePurchase> GooglePurchase::FromJson(const std::string& /*receipt*/) {
    // Filled with the coin-store work.
    return std::nullopt;
}
