/*
 * Checks the shipped clothing data as a whole: catalog, store, trends, piece files and thumbnails
 * must agree with each other and with the wardrobe code. Clothing loads the JSON once, and the
 * tests walk its items and look each id up in the other sources. Two tests also build the wardrobe
 * to read its outfits, and the last one buys the whole store from a backend service seeded from
 * the same content folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "WardrobeTestWorld.h"
#include "backend/Service.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/ui/RichText.h"
#include "game/ClothingCustomData.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = fs::path(CATWALK_SOURCE_DIR) / "content";

// Parse exceptions are turned off, so bad JSON gives a discarded value; the first at() on it then
// throws and fails the test that asked for the data.
json ReadJson(const fs::path& path) {
    return json::parse(wardrobetest::ReadFile(path), nullptr, false);
}

// The game's clothing as the content folder holds it, read once.
struct Clothing {
    std::vector<json> items;                 // catalog order
    std::map<std::string, json> byId;
    std::map<std::string, json> storeById;   // "ClothingStore"
    std::set<std::string> trendWords;        // every keyword the trends can draw
    json trends;

    static const Clothing& Get() {
        static const Clothing c = Load();
        return c;
    }
    static Clothing Load() {
        Clothing c;
        const json catalog = ReadJson(kContent / "backend/catalog.json");
        for (const json& item : catalog.at("Catalog"))
            if (item.value("ItemClass", "") == "Clothing") {
                c.items.push_back(item);
                c.byId[item.at("ItemId")] = item;
            }
        const json stores = ReadJson(kContent / "backend/stores.json");
        for (const json& store : stores.at("Stores"))
            if (store.at("StoreId") == ClothingCatalog::CLOTHING_STORE_ID)
                for (const json& entry : store.at("Store")) c.storeById[entry.at("ItemId")] = entry;
        c.trends = ReadJson(kContent / "trends/FashionTrends.json");
        for (const char* list : {"Colors", "Styles", "Misc"})
            for (const json& word : c.trends.at(list)) c.trendWords.insert(word.get<std::string>());
        return c;
    }
    // -1 stands for no CZ price, which keeps it apart from 0, a free item. Checks for at least 0
    // therefore also require that the price exists.
    static int Price(const json& entry) { return entry.at("VirtualCurrencyPrices").value("CZ", -1); }
    // CustomData may be JSON text inside a string or a plain object; both come out parsed. Bad
    // text gives a discarded value, which fails the later is_object check.
    static json Custom(const json& item) {
        const json& custom = item.at("CustomData");
        return custom.is_string() ? json::parse(custom.get<std::string>(), nullptr, false) : custom;
    }
};

// rfind from position 0 can match only at the start, so it serves as a starts-with test:
// CH_HD_Bob01 matches CH_HD_. An id that matches no prefix gives kCategoryCount, which callers
// must test for before indexing.
size_t CategoryOf(const std::string& id) {
    for (size_t i = 0; i < WardrobeGUI::kCategoryCount; ++i)
        if (id.rfind("CH_" + WardrobeGUI::categoryAbbrev[i] + "_", 0) == 0) return i;
    return WardrobeGUI::kCategoryCount;
}

// "CH_" + worn-item key + "_" + a name of letters, digits and underscores.
bool WellFormedId(const std::string& id) {
    const size_t cat = CategoryOf(id);
    if (cat >= WardrobeGUI::kCategoryCount) return false;
    // The 4 counts "CH_" and the underscore after the key. For CH_HD_Bob01 that is 4 + 2 = 6,
    // leaving Bob01.
    const std::string name = id.substr(4 + WardrobeGUI::categoryAbbrev[cat].size());
    // isalnum is undefined for negative values other than EOF, so the characters are taken as
    // unsigned char.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char ch) { return std::isalnum(ch) || ch == '_'; });
}

TEST(ClothingContent, FortyItemsOverTheFiveCategoriesWithWellFormedIds) {
    const Clothing& c = Clothing::Get();
    EXPECT_GE(c.items.size(), 40u);
    std::vector<int> perCategory(WardrobeGUI::kCategoryCount, 0);
    for (const json& item : c.items) {
        const std::string id = item.at("ItemId");
        SCOPED_TRACE(id);
        EXPECT_TRUE(WellFormedId(id));
        EXPECT_TRUE(eng::IsValidResourceName(ClothingCatalog::PieceResourceName(id)));
        const size_t cat = CategoryOf(id);
        ASSERT_LT(cat, WardrobeGUI::kCategoryCount);
        ++perCategory[cat];
        // HasTag gets the tags as one comma-separated text; this loop leaves a trailing comma, as
        // in "HD,hat,".
        std::string tags;
        for (const json& tag : item.at("Tags")) tags += tag.get<std::string>() + ",";
        EXPECT_TRUE(WardrobeGUI::HasTag(WardrobeGUI::categoryTags[cat], tags)) << tags;
        EXPECT_FALSE(item.value("DisplayName", "").empty());
        EXPECT_FALSE(item.value("Description", "").empty());
    }
    for (int n : perCategory) EXPECT_GE(n, 5);
}

TEST(ClothingContent, EveryItemIsSoldForCoinzWithSomeSalesAndFreeItems) {
    const Clothing& c = Clothing::Get();
    int sales = 0, freeInStore = 0;
    for (const json& item : c.items) {
        const std::string id = item.at("ItemId");
        SCOPED_TRACE(id);
        const int catalogPrice = Clothing::Price(item);
        EXPECT_GE(catalogPrice, 0);
        // Together with the reverse lookup after the loop, this makes the store and the clothing
        // catalog hold the same ids.
        ASSERT_TRUE(c.storeById.count(id)) << "the wardrobe buys from the ClothingStore";
        const int storePrice = Clothing::Price(c.storeById.at(id));
        EXPECT_GE(storePrice, 0);
        EXPECT_LE(storePrice, catalogPrice);
        // With a catalog price of 250, a store price of 200 is a sale and 0 is a free item. An
        // item priced 0 in both places counts as neither.
        if (storePrice > 0 && storePrice < catalogPrice) ++sales;
        if (storePrice == 0 && catalogPrice > 0) ++freeInStore;
    }
    EXPECT_GE(sales, 3);
    EXPECT_GE(freeInStore, 2);
    for (const auto& [id, entry] : c.storeById) EXPECT_TRUE(c.byId.count(id)) << id;
}

TEST(ClothingContent, CustomDataReadsAndItsKeywordsComeFromTheTrendLists) {
    const Clothing& c = Clothing::Get();
    int requirements = 0, jumpers = 0, heels = 0, styled = 0;
    for (const json& item : c.items) {
        const std::string id = item.at("ItemId");
        SCOPED_TRACE(id);
        const json custom = Clothing::Custom(item);
        ASSERT_TRUE(custom.is_object());
        // CreateFromJSON takes text, so the parsed object is written out again; this works for
        // both forms of CustomData.
        const auto record = ClothingCustomData::CreateFromJSON(custom.dump());
        ASSERT_TRUE(record);
        // Splitting "red, floral" gives an empty middle piece, so empties are skipped. A misspelt
        // word is in no trend list and could never match a trend.
        for (const std::string& word : ClothingCatalog::SplitKeywords(record->FashionTrendKeywords))
            if (!word.empty()) {
                EXPECT_TRUE(c.trendWords.count(word)) << word;
            }
        // Looked up with contains because 0 is a valid location and must be told apart from having
        // no requirement.
        if (custom.contains("LocationCompletedRequirement")) {
            ++requirements;
            const int location = custom.at("LocationCompletedRequirement");
            EXPECT_GE(location, 0);
            EXPECT_LT(location, static_cast<int>(GameController::kLocationCount));
        }
        if (record->JumpModifier > 0) ++jumpers;
        if (record->HighHeels > 0) {
            ++heels;
            EXPECT_EQ(CategoryOf(id), static_cast<size_t>(WardrobeGUI::Category::FEET));
        }
        if (record->StyleBonusCatchables + record->StyleBonusTurns + record->StyleBonusJumps + record->StyleBonusPoses > 0)
            ++styled;
    }
    EXPECT_GE(requirements, 3);
    EXPECT_GE(jumpers, 2);
    EXPECT_GE(heels, 3);
    EXPECT_GE(styled, 20);
}

TEST(ClothingContent, EveryItemHasAPieceOnTheModelsBonesAndAThumbnail) {
    std::set<std::string> bones;
    for (size_t b = 0; b < eng::kHumanoidBoneCount; ++b) bones.insert(eng::BoneName(static_cast<eng::HumanoidBone>(b)));
    const std::set<std::string> shapes{"Hair", "Hat", "Cap", "Crown", "Top", "Jacket", "Skirt",
                                       "Trousers", "Shorts", "Shoe", "Heel", "Boot", "Face"};
    const std::set<std::string> patterns{"Plain", "Floral", "Stripes", "Dots", "Sequins"};
    // A checklist of the files on disk: each item crosses off its piece and its thumbnail, and
    // whatever is left at the end belongs to no item. The PF_ and TN_ prefixes keep the names of
    // the two folders apart in one set.
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(kContent / "pieces")) files.insert(entry.path().filename().string());
    for (const auto& entry : fs::directory_iterator(kContent / "thumbnails")) files.insert(entry.path().filename().string());

    for (const json& item : Clothing::Get().items) {
        const std::string id = item.at("ItemId");
        SCOPED_TRACE(id);
        const std::string pieceFile = ClothingCatalog::PieceResourceName(id) + ".json";
        // erase returns the number removed, so 0 means the file is missing or was already claimed
        // by an item with the same id.
        ASSERT_TRUE(files.erase(pieceFile));
        std::string error;
        const auto piece = CharacterBuilder::ParsePiece(wardrobetest::ReadFile(kContent / "pieces" / pieceFile), error);
        ASSERT_TRUE(piece) << error;
        std::set<std::string> names;
        for (const PieceMesh& mesh : piece->meshes) {
            EXPECT_TRUE(names.insert(mesh.name).second) << mesh.name << " twice";
            EXPECT_FALSE(bones.count(mesh.name)) << mesh.name << " would hide a bone";
            EXPECT_FALSE(mesh.bones.empty()) << mesh.name;
            for (const std::string& bone : mesh.bones) EXPECT_TRUE(bones.count(bone)) << mesh.name << ": " << bone;
        }

        const std::string thumbFile = ClothingCatalog::ThumbnailResourceName(id) + ".json";
        ASSERT_TRUE(files.erase(thumbFile));
        const json thumb = ReadJson(kContent / "thumbnails" / thumbFile);
        EXPECT_TRUE(shapes.count(thumb.value("Shape", ""))) << thumb.dump();
        EXPECT_TRUE(eng::ParseColor(thumb.value("Color", ""))) << thumb.dump();
        // Accent is checked only when present. A missing Shape or Pattern reads as empty text,
        // which is in neither set, so those two are required.
        if (thumb.contains("Accent")) {
            EXPECT_TRUE(eng::ParseColor(thumb.value("Accent", ""))) << thumb.dump();
        }
        EXPECT_TRUE(patterns.count(thumb.value("Pattern", ""))) << thumb.dump();
    }
    files.erase("README.md");
    // The message is evaluated only on failure, when the set has at least one element to show.
    EXPECT_TRUE(files.empty()) << "pieces or thumbnails of no catalog item: " << *files.begin();
}

TEST(ClothingContent, TheOutfitsOfTheWardrobeAreInTheCatalog) {
    const Clothing& c = Clothing::Get();
    wardrobetest::WardrobeWorld world;  // the wardrobe as the scene builds it
    const WardrobeGUI& w = *world.w;
    const std::vector<const WardrobeGUI::Outfit*> outfits{&w.defaultItems, &w.presetOutfit1, &w.presetOutfit2, &w.presetOutfit3};
    for (const WardrobeGUI::Outfit* outfit : outfits)
        for (size_t i = 0; i < WardrobeGUI::kCategoryCount; ++i) {
            const std::string& id = (*outfit)[i];
            SCOPED_TRACE(id);
            EXPECT_TRUE(c.byId.count(id));
            EXPECT_EQ(CategoryOf(id), i);
        }
    // A new player can always go back to the starting look.
    for (const std::string& id : w.defaultItems) EXPECT_EQ(Clothing::Price(c.storeById.at(id)), 0) << id;
    EXPECT_NE(w.presetOutfit1, w.presetOutfit2);
    EXPECT_NE(w.presetOutfit2, w.presetOutfit3);
    EXPECT_NE(w.presetOutfit1, w.presetOutfit3);
}

TEST(ClothingContent, TheTutorialItemMatchesEveryTutorialTrendAndCostsNothing) {
    const Clothing& c = Clothing::Get();
    const std::string tutorialItem = c.trends.at("TutorialItem");
    ASSERT_TRUE(c.byId.count(tutorialItem));
    // However few Coinz the first level paid, the tutorial can be finished.
    EXPECT_EQ(Clothing::Price(c.storeById.at(tutorialItem)), 0);
    const auto keywords = ClothingCatalog::SplitKeywords(Clothing::Custom(c.byId.at(tutorialItem)).value("FashionTrendKeywords", ""));
    for (const json& trend : c.trends.at("TutorialTrends"))
        EXPECT_NE(std::find(keywords.begin(), keywords.end(), trend.get<std::string>()), keywords.end()) << trend;
    wardrobetest::WardrobeWorld world;
    for (const WardrobeGUI::Outfit* outfit : {&world.w->presetOutfit1, &world.w->presetOutfit2, &world.w->presetOutfit3})
        EXPECT_EQ(std::find(outfit->begin(), outfit->end(), tutorialItem), outfit->end());
}

// Every item can be bought from the seeded back-end at the price the wardrobe charges (the
// "ClothingStore" price), the tutorial's hat with no Coinz at all.
TEST(ClothingContent, TheSeededBackEndSellsEveryItemAtItsStorePrice) {
    eng::ScopedLogCapture log;
    backend::ServiceSettings settings;
    settings.contentDir = kContent / "backend";
    backend::Service service(settings);
    ASSERT_TRUE(service.IsReady());
    // CreateAccount lets the service open an account for this device id; the ticket in the answer
    // goes with each later call.
    const json login = json::parse(service.Handle("LoginWithAndroidDeviceID",
                                                  R"({"TitleId":"CATWALK","AndroidDeviceId":"w","CreateAccount":true})", {}).body);
    const std::string ticket = login.at("data").at("SessionTicket");
    auto call = [&](std::string_view name, const json& body) {
        const backend::Response r = service.Handle(name, body.dump(), ticket);
        return json::parse(r.body);
    };
    // The request states the price as well as the store, so a 200 answer means the service accepts
    // the price taken from the store file.
    auto buy = [&](const std::string& id, int price) {
        return call("PurchaseItem", {{"ItemId", id}, {"StoreId", ClothingCatalog::CLOTHING_STORE_ID},
                                     {"VirtualCurrency", "CZ"}, {"Price", price}, {"CatalogVersion", "Main"}});
    };
    const Clothing& c = Clothing::Get();
    const std::string hat = c.trends.at("TutorialItem");
    // Bought before any Coinz are added. After the grant below, the purchase would no longer show
    // that an empty purse is enough.
    EXPECT_EQ(buy(hat, 0).value("code", 0), 200) << "the tutorial's hat with an empty purse";

    // Must cover the sum of all store prices, or a later purchase would fail for lack of Coinz and
    // not because of its price.
    const int purse = 100000;
    call("AddUserVirtualCurrency", {{"VirtualCurrency", "CZ"}, {"Amount", purse}});
    int spent = 0;
    for (const auto& [id, entry] : c.storeById) {
        if (id == hat) continue;
        const int price = Clothing::Price(entry);
        const json answer = buy(id, price);
        EXPECT_EQ(answer.value("code", 0), 200) << id << ": " << answer.dump();
        spent += price;
    }
    const json inventory = call("GetUserInventory", json::object()).at("data");
    // The counts assume an account that began with nothing: each store item, the hat included,
    // appears once. The balance is the grant less the prices paid, so spending 12000 would leave
    // 100000 - 12000 = 88000.
    EXPECT_EQ(inventory.at("Inventory").size(), c.storeById.size());
    EXPECT_EQ(inventory.at("VirtualCurrency").at("CZ"), purse - spent);
}

}  // namespace
