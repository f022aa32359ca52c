/*
 * Builds and reads the texts that tie worn items, resources and back-end records together. Catalog
 * and store records are flattened into text maps, so their readers have to parse prices and custom
 * data back out of strings. All functions are static and keep no state.
 */
#include "wardrobe/ClothingCatalog.h"

#include <nlohmann/json.hpp>

#include "engine/core/Culture.h"
#include "online/BackendTypes.h"

// ItemId("TP", "Tee") gives "CH_TP_Tee".
std::string ClothingCatalog::ItemId(std::string_view wornKey, std::string_view name) {
    std::string id = "CH_";
    id.append(wornKey).append("_").append(name);
    return id;
}

std::string ClothingCatalog::PieceResourceName(std::string_view itemId) {
    return std::string("PF_").append(itemId);
}

std::string ClothingCatalog::ThumbnailResourceName(std::string_view itemId) {
    return std::string("TN_").append(itemId);
}

bool ClothingCatalog::IsFaceItem(std::string_view itemId) {
    // Searches the whole id and not just its start, so a prefixed name such as "PF_CH_FC_A" counts
    // as well.
    return itemId.find("CH_FC_") != std::string_view::npos;
}

std::vector<std::string> ClothingCatalog::SplitKeywords(std::string_view text) {
    // n separators always give n + 1 pieces, so "red, floral" keeps the empty piece between them.
    std::vector<std::string> pieces;
    size_t start = 0;
    // Runs one step past the last character so that the end of the text closes the final piece. An
    // empty text gives one empty piece.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',' || text[i] == ' ') {
            pieces.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

std::optional<std::string> ClothingCatalog::CostText(const std::map<std::string, uint32_t>& virtualCurrencyPrices) {
    // The Coinz price wins when both currencies are present. An amount of 499 in the other one
    // becomes "$4.99".
    if (auto cz = virtualCurrencyPrices.find(COINZ_CURRENCY); cz != virtualCurrencyPrices.end())
        return eng::Culture::N0(static_cast<double>(cz->second));
    if (auto rm = virtualCurrencyPrices.find(REAL_MONEY_CURRENCY); rm != virtualCurrencyPrices.end()) {
        // Dollars in single precision, as the price has always been shown.
        const float dollars = static_cast<float>(rm->second) / 100.0f;
        return "$" + eng::Culture::N2(static_cast<double>(dollars));
    }
    return std::nullopt;
}

CatalogItemData ClothingCatalog::FromCatalogItem(const ClientModels::CatalogItem& item) {
    CatalogItemData data;
    if (auto cost = CostText(item.VirtualCurrencyPrices)) data["Cost"] = *cost;

    // Summed in 64 bits, as each amount may be a large 32-bit number. It is written even when
    // zero, unlike "Cost".
    uint64_t bundledCoinz = 0;
    if (item.Bundle) {
        for (const auto& [code, amount] : item.Bundle->BundledVirtualCurrencies)
            if (code == COINZ_CURRENCY) bundledCoinz += amount;
    }
    data["BundledCoinz"] = std::to_string(bundledCoinz);
    data["DisplayName"] = item.DisplayName;
    data["Description"] = item.Description;
    data["ItemClass"] = item.ItemClass;

    std::string tags;
    for (size_t i = 0; i < item.Tags.size(); ++i) {
        // The comma is one of the separators SplitKeywords cuts at, so the joined text can be
        // split again.
        if (i > 0) tags += ',';
        tags += item.Tags[i];
    }
    data["Tags"] = tags;
    data["CustomData"] = item.CustomData;
    return data;
}

CatalogItemData ClothingCatalog::FromStoreItem(const ClientModels::StoreItem& item) {
    CatalogItemData data;
    if (auto cost = CostText(item.VirtualCurrencyPrices)) data["Cost"] = *cost;
    return data;
}

std::optional<std::map<std::string, std::string>> ClothingCatalog::CustomDataTexts(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    std::map<std::string, std::string> fields;
    // The replace handler makes dump substitute invalid UTF-8 where it would otherwise throw. A
    // number 2 comes out as "2".
    for (const auto& [key, value] : doc.items())
        fields[key] = value.is_string() ? value.get<std::string>()
                                        : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return fields;
}
