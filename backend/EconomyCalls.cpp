// Catalog, stores, inventory, virtual currency, purchases and store receipts.

#include <limits>

#include "backend/Crypto.h"
#include "backend/ReceiptVerifier.h"
#include "backend/ServiceInternal.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace backend::detail {

namespace {

// Currency amounts, item prices and capped balances stay within the signed 32-bit maximum,
// 2147483647, but are computed as int64_t, so adding two of them cannot overflow before the result
// is compared or clamped.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
// Wider limit for the PurchasePrice a client reports with a receipt; that number is only recorded,
// never added to a balance.
constexpr int64_t kUInt32Max = std::numeric_limits<uint32_t>::max();

// Treats a missing member and an explicit JSON null alike, as nullptr. A value that is not an
// object, including the discarded value a failed parse gives, also has no members here, so callers
// may chain lookups without checking types first. The pointer refers into obj and must not outlive
// it.
const json* Member(const json& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

// Looks up VirtualCurrencyPrices[code] and accepts only an integer: 80 is a price, while "80" or
// 80.5 gives nullopt, as does a missing price table. Virtual currencies and the real-money code RM
// go through the same lookup.
std::optional<int64_t> PriceIn(const json& item, const std::string& code) {
    const json* prices = Member(item, "VirtualCurrencyPrices");
    const json* price = prices ? Member(*prices, code.c_str()) : nullptr;
    if (!price || !price->is_number_integer()) return std::nullopt;
    return price->get<int64_t>();
}

// A store's own row; its items are read separately from store_items. An absent marketing value
// means the column was NULL, which keeps it apart from stored but empty text.
struct StoreRow {
    std::string catalogVersion;
    std::optional<std::string> marketing;
};

std::optional<StoreRow> FindStore(Context& ctx, const std::string& storeId) {
    auto st = ctx.db.Prepare("SELECT catalog_version, marketing_json FROM stores WHERE store_id = ?1");
    st.Bind(1, storeId);
    if (!st.Step()) return std::nullopt;
    StoreRow row{st.Text(0), std::nullopt};
    if (!st.IsNull(1)) row.marketing = st.Text(1);
    return row;
}

// Counts a client's grant against the player's hourly cap; the error when it would pass it.
std::optional<ApiError> RecordGrant(Context& ctx, const std::string& code, int64_t amount, int64_t perHour) {
    // Grants are summed in buckets of one minute, numbered from ctx.now in milliseconds: 7200000
    // falls in minute 120.
    int64_t minute = ctx.now / 60'000;
    // Drops the buckets that have left the sliding hour before the sum is taken, since the query
    // below has no time filter of its own. At minute 120, rows up to 60 go and 61 to 120 stay,
    // which is 60 buckets.
    ctx.db.Prepare("DELETE FROM currency_grants WHERE player_id = ?1 AND code = ?2 AND minute <= ?3")
        .Bind(1, ctx.playerId)
        .Bind(2, code)
        .Bind(3, minute - 60)
        .Run();
    auto st = ctx.db.Prepare("SELECT COALESCE(SUM(amount), 0) FROM currency_grants WHERE player_id = ?1 AND code = ?2");
    st.Bind(1, ctx.playerId).Bind(2, code);
    int64_t granted = st.Step() ? st.Int(0) : 0;
    // Reaching the cap exactly is allowed: with 900 granted and a cap of 1000, adding 100 passes
    // and 101 is refused. A refused request returns before the insert, so it does not use up the
    // allowance.
    if (granted + amount > perHour) {
        ApiError error = Fail(ErrorKind::OverLimit, "The hourly limit for adding this currency is reached");
        error.details["Amount"].push_back(
            eng::Cat("At most ", perHour, " ", code, " may be added per player per hour; ", granted, " already were."));
        return error;
    }
    // A further grant in the same minute adds to the existing row instead of conflicting with it.
    ctx.db.Prepare("INSERT INTO currency_grants(player_id, code, minute, amount) VALUES(?1, ?2, ?3, ?4) "
                   "ON CONFLICT(player_id, code, minute) DO UPDATE SET amount = amount + excluded.amount")
        .Bind(1, ctx.playerId)
        .Bind(2, code)
        .Bind(3, minute)
        .Bind(4, amount)
        .Run();
    return std::nullopt;
}

// Shared body of the add and subtract calls. Permission, fields and currency are checked before
// the transaction opens; the balance is read and written inside it, and a refusal there returns
// without reaching Commit.
Outcome Modify(Context& ctx, bool add) {
    if (add ? !ctx.title.allowClientAddCurrency : !ctx.title.allowClientSubtractCurrency)
        return Fail(ErrorKind::APINotEnabledForGameClientAccess,
                    eng::Cat("The title does not allow game clients to ", add ? "add" : "subtract", " virtual currency"));
    Fields f(ctx.body);
    auto code = f.Str("VirtualCurrency", true);
    auto amount = f.Int("Amount", true, 0, kInt32Max);
    if (!f.Ok()) return f.Error();
    if (!ctx.title.currencies.count(*code)) return Fail(ErrorKind::InvalidVirtualCurrency, "Invalid virtual currency");
    // at() throws for an unknown key, so each code in title.currencies needs an entry in
    // title.currencyBounds.
    const CurrencyBounds& bounds = ctx.title.currencyBounds.at(*code);
    if (add && *amount > bounds.maxAddPerCall) {
        f.Problem("Amount", eng::Cat("At most ", bounds.maxAddPerCall, " ", *code, " may be added in one call."));
        return f.Error();
    }
    Transaction t(ctx.db, true);
    // Comes before the balance is read or a grant is recorded, so a refused operation changes
    // neither.
    if (auto refused = ClaimOperation(ctx)) return *refused;
    int64_t balance = Balance(ctx.db, ctx.playerId, *code);
    int64_t after;
    if (add) {
        // Without an hourly cap nothing is written to currency_grants. With one, the requested
        // amount is counted in full, even if the clamp below credits less.
        if (bounds.maxAddPerHour)
            if (auto refused = RecordGrant(ctx, *code, *amount, *bounds.maxAddPerHour)) return *refused;
        after = std::min(balance + *amount, kInt32Max);  // balances stop at the 32-bit maximum
    } else {
        // Unlike the hosted service, a balance never goes below zero here.
        if (balance < *amount) return Fail(ErrorKind::InsufficientFunds, "Insufficient funds");
        after = balance - *amount;
    }
    SetBalance(ctx.db, ctx.playerId, *code, after);
    t.Commit();
    // BalanceChange is what really happened, not what was asked: adding 100 to 2147483600 stops at
    // 2147483647 and reports 47. Subtracting 20 from 50 reports -20.
    return json{{"PlayFabId", ctx.playerId},
                {"VirtualCurrency", *code},
                {"BalanceChange", after - balance},
                {"Balance", after}};
}

}  // namespace

Outcome GetCatalogItems(Context& ctx) {
    Fields f(ctx.body);
    auto version = f.Str("CatalogVersion");
    if (!f.Ok()) return f.Error();
    // An omitted and an empty version both select the title's catalog. A version with no rows
    // gives an empty Catalog array, not an error.
    std::string v = version && !version->empty() ? *version : ctx.title.catalogVersion;
    json items = json::array();
    auto st = ctx.db.Prepare("SELECT item_json FROM catalog_items WHERE catalog_version = ?1 ORDER BY position");
    st.Bind(1, v);
    while (st.Step()) items.push_back(json::parse(st.Text(0), nullptr, false));
    return json{{"Catalog", items}};
}

Outcome GetStoreItems(Context& ctx) {
    Fields f(ctx.body);
    auto storeId = f.Str("StoreId", true);
    auto version = f.Str("CatalogVersion");
    if (!f.Ok()) return f.Error();
    auto store = FindStore(ctx, *storeId);
    // A requested version must match the one the store belongs to; a mismatch gets the same answer
    // as an unknown store.
    if (!store || (version && !version->empty() && *version != store->catalogVersion))
        return Fail(ErrorKind::StoreNotFound, "Store not found");
    json items = json::array();
    auto st = ctx.db.Prepare("SELECT item_json FROM store_items WHERE store_id = ?1 ORDER BY position");
    st.Bind(1, *storeId);
    while (st.Step()) items.push_back(json::parse(st.Text(0), nullptr, false));
    json data = {{"Store", items}, {"StoreId", *storeId}, {"CatalogVersion", store->catalogVersion}, {"Source", "Admin"}};
    if (store->marketing) data["MarketingData"] = json::parse(*store->marketing, nullptr, false);
    return data;
}

Outcome GetUserInventory(Context& ctx) {
    // Items and balances are read in one transaction because a purchase changes both and the
    // answer should show them together.
    Transaction read(ctx.db, false);
    json data = {{"Inventory", InventoryList(ctx, ctx.playerId)},
                 {"VirtualCurrency", Balances(ctx, ctx.playerId)},
                 {"VirtualCurrencyRechargeTimes", json::object()}};
    read.Commit();
    return data;
}

Outcome AddUserVirtualCurrency(Context& ctx) { return Modify(ctx, true); }

Outcome SubtractUserVirtualCurrency(Context& ctx) { return Modify(ctx, false); }

Outcome PurchaseItem(Context& ctx) {
    Fields f(ctx.body);
    auto itemId = f.Str("ItemId", true);
    auto code = f.Str("VirtualCurrency", true);
    auto price = f.Int("Price", true, 0, kInt32Max);
    auto version = f.Str("CatalogVersion");
    auto storeId = f.Str("StoreId");
    auto character = f.Str("CharacterId");
    if (character && !character->empty()) f.Problem("CharacterId", "Characters are not supported by this title.");
    if (!f.Ok()) return f.Error();
    if (!ctx.title.currencies.count(*code)) return Fail(ErrorKind::InvalidVirtualCurrency, "Invalid virtual currency");
    auto item = CatalogItem(ctx, version.value_or(""), *itemId);
    if (!item || !item->is_object()) return Fail(ErrorKind::ItemNotFound, "Item not found");

    // A store price wins over the catalog price.
    std::optional<int64_t> expected;
    // A store that does not list the item ends the purchase. If it lists the item without a price
    // in this currency, expected stays empty and the catalog price applies.
    if (storeId && !storeId->empty()) {
        auto store = FindStore(ctx, *storeId);
        if (!store) return Fail(ErrorKind::StoreNotFound, "Store not found");
        auto st = ctx.db.Prepare("SELECT item_json FROM store_items WHERE store_id = ?1 AND item_id = ?2");
        st.Bind(1, *storeId).Bind(2, *itemId);
        if (!st.Step()) return Fail(ErrorKind::ItemNotFound, "The item is not sold in this store");
        expected = PriceIn(json::parse(st.Text(0), nullptr, false), *code);
    }
    if (!expected) expected = PriceIn(*item, *code);
    if (!expected) return Fail(ErrorKind::WrongVirtualCurrency, "The item is not sold for this currency");
    // The client states the price it showed the player, and any difference is refused. With 100 in
    // the catalog and 80 in the store, a request for 80 passes and one for 100 fails. As Price is
    // limited to 0 and above, a negative stored price can never match and so never raises a
    // balance.
    if (*expected != *price)
        return Fail(ErrorKind::WrongPrice, eng::Cat("The price is ", *expected, ", not ", *price));

    // The debit, the granted item and the purchase record share this transaction, with one Commit
    // after all three.
    Transaction t(ctx.db, true);
    if (auto refused = ClaimOperation(ctx)) return *refused;
    int64_t balance = Balance(ctx.db, ctx.playerId, *code);
    if (balance < *expected) return Fail(ErrorKind::InsufficientFunds, "Insufficient funds");
    SetBalance(ctx.db, ctx.playerId, *code, balance - *expected);
    json granted = GrantItem(ctx, ctx.playerId, *item, *code, *expected, {});
    auto rec = ctx.db.Prepare(
        "INSERT INTO purchases(player_id, item_id, store_id, currency, price, purchased_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    rec.Bind(1, ctx.playerId).Bind(2, *itemId);
    // A purchase outside a store is recorded with NULL, whether StoreId was omitted or empty.
    if (storeId && !storeId->empty())
        rec.Bind(3, *storeId);
    else
        rec.BindNull(3);
    rec.Bind(4, *code).Bind(5, *expected).Bind(6, ctx.now).Run();
    t.Commit();
    return json{{"Items", granted}};
}

// Checks run from the receipt's signature to its contents, then to the catalog; only then does the
// transaction mark the order as used and grant the item.
Outcome ValidateGooglePlayPurchase(Context& ctx) {
    Fields f(ctx.body);
    auto receiptText = f.Str("ReceiptJson", true);
    auto signature = f.Str("Signature", true);
    auto currency = f.Str("CurrencyCode");
    auto paid = f.Int("PurchasePrice", false, 0, kUInt32Max);
    auto version = f.Str("CatalogVersion");
    if (!f.Ok()) return f.Error();
    if (!ctx.receipts.HasTrustedKeys())
        return Fail(ErrorKind::InvalidReceipt,
                    "This back-end trusts no store key, so no receipt can be validated (catwalk-backend "
                    "--store-public-key FILE)");
    // The signature covers the exact text received, so it is checked before parsing; re-serialised
    // JSON could differ in spacing or member order and no longer match.
    if (!ctx.receipts.Verify(*receiptText, *signature))
        return Fail(ErrorKind::InvalidReceipt, "The receipt's signature is not valid");
    json receipt = json::parse(*receiptText, nullptr, false);
    if (!receipt.is_object()) return Fail(ErrorKind::InvalidReceipt, "The receipt is not a JSON object");
    // Gives an empty string for a missing, null or non-string member, so one empty() test below
    // covers all these cases.
    auto text = [&](const char* name) {
        const json* v = Member(receipt, name);
        return v && v->is_string() ? v->get<std::string>() : std::string();
    };
    std::string orderId = text("orderId"), productId = text("productId"), package = text("packageName");
    if (orderId.empty() || productId.empty())
        return Fail(ErrorKind::InvalidReceipt, "The receipt has no orderId or productId");
    // An empty package name in the settings turns this check off.
    if (!ctx.settings.googlePlayPackageName.empty() && package != ctx.settings.googlePlayPackageName)
        return Fail(ErrorKind::InvalidBundleID, "The receipt is for another application");
    const json* state = Member(receipt, "purchaseState");
    // A missing or non-integer state counts as 0, the only value that continues. 1 is reported as
    // cancelled and others, such as 2, as not complete.
    int64_t purchaseState = state && state->is_number_integer() ? state->get<int64_t>() : 0;
    if (purchaseState == 1) return Fail(ErrorKind::ReceiptCancelled, "The purchase was cancelled");
    if (purchaseState != 0)
        return Fail(ErrorKind::InvalidPurchaseTransactionStatus, "The purchase is not complete");
    auto item = CatalogItem(ctx, version.value_or(""), productId);
    if (!item || !item->is_object())
        return Fail(ErrorKind::NoMatchingCatalogItemForReceipt, "No catalog item matches the receipt's product");
    auto realPrice = PriceIn(*item, "RM");
    if (!realPrice) return Fail(ErrorKind::NoRealMoneyPriceForCatalogItem, "The catalog item has no real-money price");

    // Currency and amount are taken from the request only as a pair. EUR without a PurchasePrice
    // is recorded as USD with the catalog's RM price, so the two never come from different
    // sources.
    bool fromRequest = currency && !currency->empty() && paid;
    Transaction t(ctx.db, true);
    {
        // Looks for the order under every player, so a receipt credited to one account cannot be
        // used on another. The insert below is in the same transaction as this check.
        auto used = ctx.db.Prepare("SELECT 1 FROM receipts WHERE order_id = ?1");
        used.Bind(1, orderId);
        if (used.Step()) return Fail(ErrorKind::ReceiptAlreadyUsed, "This receipt has already been used");
    }
    auto rec = ctx.db.Prepare(
        "INSERT INTO receipts(order_id, player_id, product_id, receipt_hash, currency, price, validated_ms) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    rec.Bind(1, orderId).Bind(2, ctx.playerId).Bind(3, productId).Bind(4, crypto::Sha256Hex(*receiptText));
    rec.Bind(5, fromRequest ? *currency : std::string("USD")).Bind(6, fromRequest ? *paid : *realPrice).Bind(7, ctx.now);
    rec.Run();
    // The grant uses the catalog price even when the receipt row records the client's figures.
    json granted = GrantItem(ctx, ctx.playerId, *item, "RM", *realPrice, "Purchased via Google Play");
    t.Commit();
    eng::Log::Info(eng::Cat("backend: store receipt for ", productId, " credited to player ", ctx.playerId));
    json fulfilment = {{"FulfilledItems", granted},
                       {"RecordedPriceSource", fromRequest ? "Request" : "Catalog"},
                       {"RecordedTransactionCurrency", fromRequest ? *currency : std::string("USD")},
                       {"RecordedTransactionTotal", fromRequest ? *paid : *realPrice}};
    return json{{"Fulfillments", json::array({fulfilment})}};
}

}  // namespace backend::detail
