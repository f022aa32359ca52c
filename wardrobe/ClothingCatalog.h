#pragma once
// The clothing vocabulary the whole game shares: worn-item keys and item ids, the resource names
// derived from them, the currency and store ids, and the maps that hold the back-end's catalog
// and stores. The categories themselves (WardrobeGUI::Category) and the default and preset
// outfits live on WardrobeGUI.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/ordered_map.hpp>

namespace ClientModels {
struct CatalogItem;
struct StoreItem;
}  // namespace ClientModels

// Key -> text of one catalog or store item ("Cost", "BundledCoinz", "DisplayName", "Description",
// "ItemClass", "Tags", "CustomData"). The maps keep insertion order: the catalog keeps the order
// of the back-end's answer, which is the order the wardrobe lists its tiles in.
using CatalogItemData = nlohmann::ordered_map<std::string, std::string>;
// Item id -> item (GameController.catalogContents, and one store of storeContents).
using CatalogContents = nlohmann::ordered_map<std::string, CatalogItemData>;
// Store id -> item id -> item (GameController.storeContents).
using StoreContents = nlohmann::ordered_map<std::string, CatalogContents>;

// Order of the worn-item keys: HD, TP, BT, FT, FC, then any other key by name. Every outfit is
// built in this order, so walking a worn outfit gives the same order everywhere (log lines,
// the pieces built on the model).
struct WornKeyOrder {
    using is_transparent = void;

    static int Rank(std::string_view key) {
        static constexpr std::array<std::string_view, 5> kKeys{"HD", "TP", "BT", "FT", "FC"};
        for (size_t i = 0; i < kKeys.size(); ++i)
            if (kKeys[i] == key) return static_cast<int>(i);
        return static_cast<int>(kKeys.size());
    }
    bool operator()(std::string_view a, std::string_view b) const {
        const int ra = Rank(a), rb = Rank(b);
        return ra != rb ? ra < rb : a < b;
    }
};

// Worn outfit: worn-item key -> item id (PlayerData.wearing).
using WornItems = std::map<std::string, std::string, WornKeyOrder>;

struct ClothingCatalog {
    static constexpr const char* COINZ_CURRENCY = "CZ";       // Coinz, whole numbers
    static constexpr const char* REAL_MONEY_CURRENCY = "RM";  // hundredths of a dollar
    static constexpr const char* CLOTHING_STORE_ID = "ClothingStore";
    static constexpr const char* COINZ_STORE_ID = "CoinzStore";

    // --- Item ids and resource names (ClothingCatalog.cpp) ---
    // "CH_" + worn-item key + "_" + name.
    static std::string ItemId(std::string_view wornKey, std::string_view name);
    // Model-piece template: "PF_" + item id.
    static std::string PieceResourceName(std::string_view itemId);
    // Thumbnail picture: "TN_" + item id.
    static std::string ThumbnailResourceName(std::string_view itemId);
    // A face item's id contains "CH_FC_".
    static bool IsFaceItem(std::string_view itemId);
    // Splits "Tags" and "FashionTrendKeywords" texts at every comma and every space; empty
    // pieces stay in the list.
    static std::vector<std::string> SplitKeywords(std::string_view text);

    // --- Catalog and store maps (ClothingCatalog.cpp) ---
    // "Cost" of a price list (currency code -> amount): the "CZ" price in "N0" ("1,500") when there
    // is one, else "$" + the "RM" price / 100 in "N2" ("$1,234.56"); nullopt with neither.
    static std::optional<std::string> CostText(const std::map<std::string, uint32_t>& virtualCurrencyPrices);
    // The inner catalogContents map of a back-end catalog item: "Cost" (only when priced),
    // "BundledCoinz", "DisplayName", "Description", "ItemClass", "Tags", "CustomData", in this order.
    static CatalogItemData FromCatalogItem(const ClientModels::CatalogItem& item);
    // An item's "CustomData" read as a map of texts: text members as they are, other values as
    // their JSON text (so a requirement may be written 2 or "2"). nullopt when it is not a JSON
    // object; never throws.
    static std::optional<std::map<std::string, std::string>> CustomDataTexts(const std::string& text);
    // The inner storeContents map of a store item: "Cost" from its own prices, or nothing.
    static CatalogItemData FromStoreItem(const ClientModels::StoreItem& item);
};
