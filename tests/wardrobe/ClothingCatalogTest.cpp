/*
 * Checks the conversions of ClothingCatalog: prices to display text, backend records to a flat map
 * of text values, keyword strings to lists, and item ids to resource names. The map tests rest on
 * two rules: entries keep a fixed order that is not alphabetical, and a missing price means a
 * missing key, not an empty value. The inputs are built in memory, with no scene or files.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "online/BackendTypes.h"
#include "wardrobe/ClothingCatalog.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies the entries in the map's own iteration order, so comparing Pairs checks key order as well
// as values.
Pairs ToPairs(const CatalogItemData& data) { return Pairs(data.begin(), data.end()); }

ClientModels::CatalogItem Item(ClientModels::PriceMap prices) {
    ClientModels::CatalogItem item;
    item.ItemId = "CH_HD_Hat01";
    item.VirtualCurrencyPrices = std::move(prices);
    return item;
}

TEST(ClothingCatalog, CostIsTheCoinzPriceElseTheDollarPrice) {
    struct Case {
        const char* name;
        ClientModels::PriceMap prices;
        std::optional<std::string> cost;
    };
    // CZ amounts are shown as whole numbers, while RM amounts are cents: 123456 becomes 1234
    // dollars and 56 cents, written "$1,234.56". What counts is whether CZ is present, not its
    // value, so a CZ price of 0 gives "0" and not an absent price.
    const std::vector<Case> cases = {
        {"Coinz win over real money", {{"CZ", 250}, {"RM", 99}}, "250"},
        {"Coinz take thousands separators", {{"CZ", 1500}}, "1,500"},
        {"free in Coinz is still a price", {{"CZ", 0}}, "0"},
        {"cents only", {{"RM", 99}}, "$0.99"},
        {"dollars with separators", {{"RM", 123456}}, "$1,234.56"},
        {"whole dollars keep two decimals", {{"RM", 500}}, "$5.00"},
        {"other currencies give no price", {{"GM", 10}}, std::nullopt},
        {"no prices", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClothingCatalog::CostText(c.prices), c.cost);
        const CatalogItemData data = ClothingCatalog::FromCatalogItem(Item(c.prices));
        if (c.cost) {
            ASSERT_TRUE((data.count("Cost") > 0));
            EXPECT_EQ(data.at("Cost"), *c.cost);
        } else {
            // Without a price the key is left out, so readers must look for Cost before they use
            // at().
            EXPECT_FALSE((data.count("Cost") > 0));
        }
    }
}

TEST(ClothingCatalog, ACatalogItemBecomesItsInnerMapInKeyOrder) {
    ClientModels::CatalogItem item = Item({{"CZ", 250}, {"RM", 99}});
    item.DisplayName = "Sun Hat";
    item.Description = "A wide summer hat.";
    item.ItemClass = "Clothing";
    item.Tags = {"HD", "hat"};
    item.CustomData = R"({"FashionTrendKeywords": "summer,hat"})";
    // The third member holds the currencies the bundle grants. Only its CZ amount reaches
    // BundledCoinz; the GM amount and the bundled item id leave no trace in the map.
    item.Bundle = ClientModels::CatalogItemBundleInfo{{"CH_TP_Extra"}, {}, {{"CZ", 500}, {"GM", 10}}};
    EXPECT_EQ(ToPairs(ClothingCatalog::FromCatalogItem(item)), (Pairs{
                                                                   {"Cost", "250"},
                                                                   {"BundledCoinz", "500"},
                                                                   {"DisplayName", "Sun Hat"},
                                                                   {"Description", "A wide summer hat."},
                                                                   {"ItemClass", "Clothing"},
                                                                   {"Tags", "HD,hat"},
                                                                   {"CustomData", R"({"FashionTrendKeywords": "summer,hat"})"},
                                                               }));
}

TEST(ClothingCatalog, AnUnpricedItemWithoutBundleOrTagsStillHasEveryOtherKey) {
    // The default face: in the catalog, never for sale.
    ClientModels::CatalogItem face;
    face.ItemId = "CH_FC_Face01";
    // Cost is the only key missing here. The unset text fields still come through as empty text,
    // and BundledCoinz as "0".
    EXPECT_EQ(ToPairs(ClothingCatalog::FromCatalogItem(face)), (Pairs{
                                                                   {"BundledCoinz", "0"},
                                                                   {"DisplayName", ""},
                                                                   {"Description", ""},
                                                                   {"ItemClass", ""},
                                                                   {"Tags", ""},
                                                                   {"CustomData", ""},
                                                               }));
    // A bundle that grants no Coinz counts 0 too.
    face.Bundle = ClientModels::CatalogItemBundleInfo{{"CH_HD_Bob01"}, {}, {{"GM", 3}}};
    EXPECT_EQ(ClothingCatalog::FromCatalogItem(face).at("BundledCoinz"), "0");
}

TEST(ClothingCatalog, AStoreItemCarriesOnlyItsOwnCost) {
    ClientModels::StoreItem pack;
    pack.ItemId = "coinz.tier.0";
    pack.VirtualCurrencyPrices = {{"RM", 199}};
    // Custom data on a store item is not carried over: the map holds Cost alone, and is empty once
    // the prices are gone.
    pack.CustomData = R"({"Coinz": 100})";
    EXPECT_EQ(ToPairs(ClothingCatalog::FromStoreItem(pack)), (Pairs{{"Cost", "$1.99"}}));
    pack.VirtualCurrencyPrices.clear();
    EXPECT_TRUE(ClothingCatalog::FromStoreItem(pack).empty());
}

TEST(ClothingCatalog, KeywordsSplitAtEveryCommaAndSpaceKeepingEmptyPieces) {
    using V = std::vector<std::string>;
    // The comma and the space each end a piece, so ", " leaves an empty one between them. A text
    // with n separators gives n + 1 pieces, and an empty text gives one empty piece, so callers
    // matching words must skip empties.
    EXPECT_EQ(ClothingCatalog::SplitKeywords("red, floral"), (V{"red", "", "floral"}));
    EXPECT_EQ(ClothingCatalog::SplitKeywords("HD,hat"), (V{"HD", "hat"}));
    EXPECT_EQ(ClothingCatalog::SplitKeywords("summer"), (V{"summer"}));
    EXPECT_EQ(ClothingCatalog::SplitKeywords(",red "), (V{"", "red", ""}));
    EXPECT_EQ(ClothingCatalog::SplitKeywords(""), (V{""}));
}

TEST(ClothingCatalog, IdsAndResourceNames) {
    // The piece and thumbnail names are the whole item id with PF_ or TN_ in front, so renaming an
    // item means renaming both of its resources.
    EXPECT_EQ(ClothingCatalog::ItemId("HD", "Bob01"), "CH_HD_Bob01");
    EXPECT_EQ(ClothingCatalog::PieceResourceName("CH_HD_Bob01"), "PF_CH_HD_Bob01");
    EXPECT_EQ(ClothingCatalog::ThumbnailResourceName("CH_HD_Bob01"), "TN_CH_HD_Bob01");
    EXPECT_TRUE(ClothingCatalog::IsFaceItem("CH_FC_Face01"));
    EXPECT_FALSE(ClothingCatalog::IsFaceItem("CH_HD_Bob01"));
}

}  // namespace
