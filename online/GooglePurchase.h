#pragma once
// The receipt of a completed Google Play purchase, as the purchasing service delivers it.
// Field names are the JSON keys; a key missing from the JSON leaves its field empty. Of all
// this the coin store uses only PayloadData.json and PayloadData.signature. The readers never
// throw: a value of the wrong type is left empty (with a warning), text that is not a JSON
// object reads as nullopt, and a nested text that does not read leaves its record empty.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct JsonData {
    std::string orderId;
    std::string packageName;
    std::string productId;  // "coinz.tier." + tier
    int64_t purchaseTime = 0;
    int32_t purchaseState = 0;
    std::string purchaseToken;

    // --- Receipt (GooglePurchase.cpp) ---
    static std::optional<JsonData> FromJson(const std::string& json);
};

struct PayloadData {
    ::JsonData JsonData;  // read from json, not from the JSON itself
    std::string signature;  // the store's signature over json
    std::string json;       // the Google Play purchase data as JSON text

    // --- Receipt (GooglePurchase.cpp) ---
    // Reads the JSON, then json into JsonData.
    static std::optional<PayloadData> FromJson(const std::string& json);
};

struct GooglePurchase {
    ::PayloadData PayloadData;  // read from Payload, not from the JSON itself
    std::string Store;
    std::string TransactionID;
    std::string Payload;  // JSON text holding the PayloadData fields

    // --- Receipt (GooglePurchase.cpp) ---
    // Reads the receipt JSON, then Payload into PayloadData; nullopt when the receipt is not
    // a JSON object.
    static std::optional<GooglePurchase> FromJson(const std::string& receipt);
};

// A price as an exact decimal text ("4.99", "12", "0.5") in hundredths, places past the second
// cut off (0.999 gives 99); nullopt for anything else (signs, exponents, separators, nothing) or
// a price beyond 32 bits.
std::optional<uint32_t> PriceInHundredths(std::string_view decimal);
