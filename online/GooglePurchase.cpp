/*
 * Reads a purchase receipt into typed records and a price text into whole hundredths. The receipt
 * is JSON nested as text, so the readers form a chain: GooglePurchase::FromJson hands its Payload
 * text to PayloadData::FromJson, which hands its json text to JsonData::FromJson. The helpers
 * Object, Text and Whole do the checking, and a failed inner step does not fail the outer one.
 */
#include "online/GooglePurchase.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace {

using json = nlohmann::json;

// A JSON object read from text, or nullopt (with a warning naming what was read).
std::optional<json> Object(const std::string& text, const char* what) {
    // The last argument turns exceptions off; malformed text then gives a discarded value, tested
    // on the next line.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        eng::Log::Warning(std::string("GooglePurchase: ") + what + " is not a JSON object; its fields stay empty");
        return std::nullopt;
    }
    return doc;
}

// A text member into out; a member of another type is skipped with a warning.
void Text(const json& obj, const char* key, std::string& out) {
    auto it = obj.find(key);
    // A JSON null counts as a missing key and gives no warning.
    if (it == obj.end() || it->is_null()) return;
    if (it->is_string())
        out = it->get<std::string>();
    else
        eng::Log::Warning(std::string("GooglePurchase: ") + key + " is not a text; left empty");
}

// A whole number member into out when it fits T; otherwise skipped with a warning.
template <typename T>
void Whole(const json& obj, const char* key, T& out) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return;
    // Must be tested before is_number_integer, which is also true for unsigned values. For an
    // int32_t, 3000000000 fails the limit and falls through to the warning instead of wrapping to
    // a negative number.
    if (it->is_number_unsigned()) {
        const uint64_t v = it->get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<T>::max())) {
            out = static_cast<T>(v);
            return;
        }
    } else if (it->is_number_integer()) {
        const int64_t v = it->get<int64_t>();
        if (v >= static_cast<int64_t>(std::numeric_limits<T>::min()) && v <= static_cast<int64_t>(std::numeric_limits<T>::max())) {
            out = static_cast<T>(v);
            return;
        }
    }
    eng::Log::Warning(std::string("GooglePurchase: ") + key + " is not a whole number in range; left at 0");
}

}  // namespace

std::optional<JsonData> JsonData::FromJson(const std::string& text) {
    auto doc = Object(text, "the purchase data (json)");
    if (!doc) return std::nullopt;
    JsonData d;
    Text(*doc, "orderId", d.orderId);
    Text(*doc, "packageName", d.packageName);
    Text(*doc, "productId", d.productId);
    Whole(*doc, "purchaseTime", d.purchaseTime);
    Whole(*doc, "purchaseState", d.purchaseState);
    Text(*doc, "purchaseToken", d.purchaseToken);
    return d;
}

std::optional<PayloadData> PayloadData::FromJson(const std::string& text) {
    auto doc = Object(text, "the receipt's Payload");
    if (!doc) return std::nullopt;
    PayloadData d;
    Text(*doc, "signature", d.signature);
    Text(*doc, "json", d.json);
    // The text itself stays in d.json unchanged beside the parsed copy, since the signature
    // belongs to the text.
    if (!d.json.empty())
        if (auto inner = JsonData::FromJson(d.json)) d.JsonData = std::move(*inner);
    return d;
}

std::optional<GooglePurchase> GooglePurchase::FromJson(const std::string& receipt) {
    auto doc = Object(receipt, "the receipt");
    if (!doc) return std::nullopt;
    GooglePurchase p;
    Text(*doc, "Store", p.Store);
    Text(*doc, "TransactionID", p.TransactionID);
    Text(*doc, "Payload", p.Payload);
    if (!p.Payload.empty())
        if (auto payload = PayloadData::FromJson(p.Payload)) p.PayloadData = std::move(*payload);
    return p;
}

std::optional<uint32_t> PriceInHundredths(std::string_view decimal) {
    size_t i = 0;
    uint64_t whole = 0;
    size_t digits = 0;
    for (; i < decimal.size() && decimal[i] >= '0' && decimal[i] <= '9'; ++i, ++digits) {
        whole = whole * 10 + static_cast<uint64_t>(decimal[i] - '0');
        // Tested after each digit, so a very long number is refused before whole can overflow.
        if (whole > std::numeric_limits<uint32_t>::max() / 100) return std::nullopt;
    }
    uint64_t cents = 0;
    if (i < decimal.size() && decimal[i] == '.') {
        ++i;
        size_t fraction = 0;
        // The first place counts ten and the second one: ".5" gives 50 and ".99" gives 90 + 9.
        // Later digits are read but add nothing.
        for (; i < decimal.size() && decimal[i] >= '0' && decimal[i] <= '9'; ++i, ++fraction, ++digits)
            if (fraction < 2) cents += static_cast<uint64_t>(decimal[i] - '0') * (fraction == 0 ? 10 : 1);
        // Places past the second are cut off, not rounded.
    }
    // Refuses "" and "." for having no digit, and "1e3" or "4.99 " for what is left over; "5." and
    // ".5" pass.
    if (digits == 0 || i != decimal.size()) return std::nullopt;
    const uint64_t total = whole * 100 + cents;
    // The check on whole still leaves the cents to go over: "42949672.95" is the largest price
    // that fits, "42949672.96" is refused.
    if (total > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    return static_cast<uint32_t>(total);
}
