#include <gtest/gtest.h>

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "WardrobeTestWorld.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using wardrobetest::WardrobeWorld;

const fs::path kContent = fs::path(CATWALK_SOURCE_DIR) / "content";

std::map<std::string, uint32_t> Prices(const json& entry) {
    std::map<std::string, uint32_t> prices;
    if (auto it = entry.find("VirtualCurrencyPrices"); it != entry.end())
        for (const auto& [code, amount] : it->items()) prices[code] = amount.get<uint32_t>();
    return prices;
}

// The seed catalog and "ClothingStore" as the back-end wrapper hands them to the game.
void LoadSeedCatalog(GameController& gc) {
    CatalogContents catalog;
    const json seedCatalog = json::parse(wardrobetest::ReadFile(kContent / "backend/catalog.json"));
    for (const json& item : seedCatalog.at("Catalog")) {
        CatalogItemData data;
        if (auto cost = ClothingCatalog::CostText(Prices(item))) data["Cost"] = *cost;
        data["BundledCoinz"] = "0";
        data["DisplayName"] = item.value("DisplayName", "");
        data["Description"] = item.value("Description", "");
        data["ItemClass"] = item.value("ItemClass", "");
        std::string tags;
        for (const json& tag : item.value("Tags", json::array())) tags += (tags.empty() ? "" : ",") + tag.get<std::string>();
        data["Tags"] = tags;
        const json& custom = item.at("CustomData");
        data["CustomData"] = custom.is_string() ? custom.get<std::string>() : custom.dump();
        catalog.emplace(item.at("ItemId").get<std::string>(), std::move(data));
    }
    gc.catalogContents = std::move(catalog);
    CatalogContents store;
    const json seedStores = json::parse(wardrobetest::ReadFile(kContent / "backend/stores.json"));
    for (const json& s : seedStores.at("Stores"))
        if (s.at("StoreId") == ClothingCatalog::CLOTHING_STORE_ID)
            for (const json& entry : s.at("Store")) {
                CatalogItemData data;
                if (auto cost = ClothingCatalog::CostText(Prices(entry))) data["Cost"] = *cost;
                store.emplace(entry.at("ItemId").get<std::string>(), std::move(data));
            }
    gc.storeContents.clear();
    gc.storeContents.emplace(ClothingCatalog::CLOTHING_STORE_ID, std::move(store));
}

// After the first tutorial level the game opens the wardrobe on TOP in tutorial mode; the
// player has to get the tutorial's hat and wear it before the wardrobe lets go.
TEST(WardrobeTutorial, GetAndWearTheTutorialItemThenLeave) {
    WardrobeWorld world;
    eng::Resources::SetRoot(kContent);  // the game's pieces and thumbnails (the folder puts it back)
    LoadSeedCatalog(*world.gc);
    world.gc->playerData.coins = 35;  // what the first level pays
    world.ft->tutorialTrends = {"yellow", "summer", "hat"};
    world.ft->UseTutorialTrend();
    int exits = 0;

    world.w->Open(nullptr);
    world.w->tutorialMode = true;
    world.w->onExit = [&] { ++exits; };
    world.w->ChangeCategory(WardrobeGUI::Category::TOP);
    world.Step(2);
    EXPECT_EQ(world.TileIds().front(), "CH_TP_Tank01_Ocean");
    EXPECT_EQ(world.Tile("CH_TP_Tank01_Ocean")->text->text, "Wearing");

    // Leaving at once is refused.
    world.TapNamed("CloseButton");
    ASSERT_EQ(world.Popups().size(), 1u);
    EXPECT_EQ(world.Popups()[0]->titleText->text, "Match the trend!");
    EXPECT_EQ(world.Popups()[0]->messageText->text,
              "To continue, please get and wear <color=blue>Sun Hat</color> in order to match the current fashion trend.");
    world.TapObject(*world.Popups()[0]->object().FindDescendant("OKButton"));
    world.Step();
    EXPECT_TRUE(world.Popups().empty());
    EXPECT_TRUE(world.w->object().activeSelf());

    // Head dress: the hat is free today and matches all three trends.
    world.TapNamed("CategoryButton0");
    world.Step();
    WardrobeItemGUI* hat = world.Tile("CH_HD_Hat01");
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->text->text, "<color=green>FREE</color> <color=red><s>250</s>");
    EXPECT_EQ(hat->thumbnail->sprite, "TN_CH_HD_Hat01");
    EXPECT_TRUE(hat->trendingIcon->object().activeSelf());
    EXPECT_EQ(hat->trendingIcon->sprite, world.w->trendingIcons.at(2));

    world.TapObject(hat->object());
    EXPECT_EQ(world.w->nameText->text, "Sun Hat");
    EXPECT_EQ(world.w->buyWearText->text, "GET <color=green>FREE</color>");
    EXPECT_EQ(world.Worn("HD"), "CH_HD_Hat01");  // tried on
    EXPECT_NE(world.parts.charBuilder->object().FindDirectChild("SunHat_Brim"), nullptr);

    world.TapNamed("BuyWearButton");
    EXPECT_TRUE(world.log->Contains("PurchaseItem itemId=CH_HD_Hat01 vcType=CZ price=0"));

    // The back-end's answers, through the game's own handlers: the purchase puts the hat on,
    // then the inventory arrives and the list is built again.
    world.gc->OnPurchaseItemResult();
    world.gc->OnUserInventoryResult({{"CH_HD_Hat01", 1}}, {{"CZ", 35}});
    world.Step();
    EXPECT_EQ(world.Tile("CH_HD_Hat01")->text->text, "Wearing");
    EXPECT_EQ(world.Tile("CH_HD_Bob01")->text->text, "<color=green>FREE</color>");
    EXPECT_EQ(world.prefs->GetString("Wearing_HD"), "CH_HD_Hat01");

    world.TapNamed("CloseButton");
    EXPECT_TRUE(world.Popups().empty());
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(world.w->object().activeSelf());
    EXPECT_FALSE(world.parts.dressingRoom->activeSelf());
    EXPECT_TRUE(world.mainCamera->enabled());
    EXPECT_EQ(world.Worn("HD"), "CH_HD_Hat01");
    EXPECT_EQ(world.Worn("TP"), "CH_TP_Tank01_Ocean");
}

}  // namespace
