// Title data with its version check, the catalog and the two stores, as the wrapper fetches them
// and turns them into the game's maps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/online/WrapperTestSupport.h"

using namespace wrappertest;

namespace {

// Checks how the wrapper fetches title data, the catalog and the stores, and what maps it makes of
// the answers. The rig here records the four matching events as copies, logs in and then clears
// the recorded calls, so that a test's request counts start from zero. Its handlers hold the rig's
// own address, so it must stay where it was built. Requests are recorded during the wrapper call
// itself, while answers arrive on a later step; several tests look at the requests first and step
// afterwards. Catalog and store errors are expected in the log only, whereas title data errors
// also raise an event.
struct TitleRig : WrapperRig {
    std::vector<TitleDataMap> titleData;
    std::vector<std::string> titleErrors;
    std::vector<CatalogContents> catalogs;
    std::vector<std::pair<std::string, CatalogContents>> stores;

    TitleRig() {
        pf->onGotTitleData.Subscribe([this](const TitleDataMap& d) { titleData.push_back(d); });
        pf->onGotTitleDataError.Subscribe([this](const std::string& e) { titleErrors.push_back(e); });
        pf->onGotCatalogItems.Subscribe([this](const CatalogContents& c) { catalogs.emplace_back(c); });
        pf->onGotStoreItems.Subscribe([this](const std::string& id, const CatalogContents& s) { stores.emplace_back(id, CatalogContents(s)); });
        // A fatal ASSERT cannot be used in a constructor, so a failed login is reported here and
        // the test carries on.
        EXPECT_TRUE(Login());
        scripted().ClearCalls();
    }
};

// Puts the entries under "Data" inside the success envelope, so {"A":"1"} is sent as
// "data":{"Data":{"A":"1"}}.
std::string TitleAnswer(const nlohmann::json& data) { return Ok(nlohmann::json{{"Data", data}}.dump()); }

TEST(WrapperTitleData, AFullAnswerIsLoggedKeyByKeyRaisedAndSetsTheVersion) {
    eng::ScopedLogCapture log;
    TitleRig rig;
    rig.scripted().Answer("GetTitleData", TitleAnswer({{"Greeting", "hi"}, {"TitleDataVersion", "9"}}));
    rig.pf->DoRequestTitleData();
    // Read before the step: the request is already recorded although its answer has not yet been
    // delivered.
    const auto calls = rig.scripted().CallsNamed("GetTitleData");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].body.contains("Keys"));  // all keys
    rig.Step();

    ASSERT_EQ(rig.titleData.size(), 1u);
    EXPECT_EQ(rig.titleData[0], (TitleDataMap{{"Greeting", "hi"}, {"TitleDataVersion", "9"}}));
    EXPECT_EQ(rig.pf->curTitleDataVersion, "9");
    EXPECT_TRUE(log->ContainsPart("OnTitleDataResult: "));
    EXPECT_TRUE(log->Contains("Key=Greeting Value=hi"));
    EXPECT_TRUE(log->Contains("Key=TitleDataVersion Value=9"));
}

// The check asks for the version key alone and compares the answer with curTitleDataVersion. Any
// difference triggers the reload, including the first check, where the current version is still
// empty.
TEST(WrapperTitleData, TheVersionCheckReloadsOnlyWhenTheVersionDiffers) {
    struct Case {
        const char* current;
        const char* answered;
        bool reloads;
    };
    for (const Case& c : {Case{"", "7", true}, Case{"7", "7", false}, Case{"7", "8", true}}) {
        SCOPED_TRACE(std::string("current '") + c.current + "', answered '" + c.answered + "'");
        eng::ScopedLogCapture log;
        TitleRig rig;
        rig.pf->curTitleDataVersion = c.current;
        rig.scripted().Answer("GetTitleData", TitleAnswer({{"TitleDataVersion", c.answered}}));
        rig.pf->CheckForNewTitleData();
        ASSERT_EQ(rig.scripted().Calls().size(), 1u);
        EXPECT_EQ(rig.scripted().Calls()[0].body.value("Keys", nlohmann::json()), nlohmann::json({"TitleDataVersion"}));
        // Drops the check's own request, so that what is recorded next comes from handling its
        // answer.
        rig.scripted().ClearCalls();
        // One frame only: it delivers the version answer and sends the reload's requests, whose
        // answers would come a frame later. That is why no title data has been raised below.
        rig.Step();

        if (c.reloads) {
            EXPECT_TRUE(log->Contains(std::string("New Title Data Version ") + c.answered +
                                      " detected, requesting full Title Data and Catalog and Stores"));
            // The order matters as well as the set: title data, then the catalog, then one request
            // for each store.
            EXPECT_EQ(rig.scripted().CallNames(),
                      (std::vector<std::string>{"GetTitleData", "GetCatalogItems", "GetStoreItems", "GetStoreItems"}));
            const auto stores = rig.scripted().CallsNamed("GetStoreItems");
            EXPECT_EQ(stores[0].body.value("StoreId", ""), "ClothingStore");
            EXPECT_EQ(stores[1].body.value("StoreId", ""), "CoinzStore");
        } else {
            EXPECT_TRUE(log->Contains("Title Data Version has not changed"));
            EXPECT_TRUE(rig.scripted().Calls().empty());
        }
        // A version answer is never raised and never moves the version.
        EXPECT_TRUE(rig.titleData.empty());
        EXPECT_EQ(rig.pf->curTitleDataVersion, c.current);
    }
}

TEST(WrapperTitleData, TheVersionMovesWhenTheReloadedFullTitleDataArrives) {
    TitleRig rig;
    rig.scripted().Answer("GetTitleData", TitleAnswer({{"TitleDataVersion", "8"}}));
    rig.pf->CheckForNewTitleData();
    // A scripted reply is chosen when its request is made. The check above has already taken the
    // version-only answer, so this one serves the full request sent during the next step.
    rig.scripted().Answer("GetTitleData", TitleAnswer({{"LevelData", "{}"}, {"TitleDataVersion", "8"}}));
    rig.Step();  // the version answer: asks for everything
    // Still empty, because the version is taken from the full answer. Had the reload failed, the
    // next check would see a difference again.
    EXPECT_EQ(rig.pf->curTitleDataVersion, "");
    rig.Step();  // the full answer
    ASSERT_EQ(rig.titleData.size(), 1u);
    EXPECT_EQ(rig.pf->curTitleDataVersion, "8");

    // The next check finds nothing new.
    rig.scripted().Answer("GetTitleData", TitleAnswer({{"TitleDataVersion", "8"}}));
    rig.scripted().ClearCalls();
    rig.pf->CheckForNewTitleData();
    // Two frames would be enough for a needless reload to be sent and answered, so the single call
    // and the unchanged titleData count rule one out.
    rig.Step(2);
    EXPECT_EQ(rig.scripted().Calls().size(), 1u);
    EXPECT_EQ(rig.titleData.size(), 1u);
}

// With no TitleDataVersion in the answer, the wrapper cannot tell it from a full answer. It raises
// the empty map, keeps version "5" and asks for nothing more.
TEST(WrapperTitleData, TitleDataWithoutAVersionAnswersTheCheckWithAnEmptyFullAnswer) {
    eng::ScopedLogCapture log;
    TitleRig rig;
    rig.pf->curTitleDataVersion = "5";
    rig.scripted().Answer("GetTitleData", TitleAnswer(nlohmann::json::object()));
    rig.pf->CheckForNewTitleData();
    // Removes the check's request before its answer is handled, so the empty list below means that
    // no reload followed.
    rig.scripted().ClearCalls();
    rig.Step(2);
    ASSERT_EQ(rig.titleData.size(), 1u);
    EXPECT_TRUE(rig.titleData[0].empty());
    EXPECT_FALSE(log->ContainsPart("Key="));
    EXPECT_TRUE(rig.scripted().Calls().empty());
    EXPECT_EQ(rig.pf->curTitleDataVersion, "5");
}

TEST(WrapperTitleData, ATitleDataErrorIsLoggedAndRaisedWithTheReport) {
    eng::ScopedLogCapture log;
    TitleRig rig;
    rig.scripted().Answer("GetTitleData", ErrorEnvelope(500, "InternalServerError", 1110, "Boom"), 500);
    rig.pf->DoRequestTitleData();
    rig.Step();
    ASSERT_EQ(rig.titleErrors, std::vector<std::string>{"/Client/GetTitleData: Boom"});
    const auto lines = log->Lines();
    auto name = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.text == "OnTitleDataError"; });
    ASSERT_NE(name, lines.end());
    EXPECT_EQ(name->level, eng::LogLevel::Error);
    // The report has to be the line right after the callback's name; the check also guards the
    // access that follows.
    ASSERT_NE(name + 1, lines.end());
    EXPECT_EQ((name + 1)->text, "/Client/GetTitleData: Boom");
}

// Four items with three distinct ids: a hat with several prices, a bundle priced in RM, a face
// with no price, and the hat's id again with a new name and price.
const char* kCatalogAnswer = R"({"Catalog":[
  {"ItemId":"CH_HD_Hat","DisplayName":"Hat","Description":"A hat","ItemClass":"Clothing","Tags":["HD","hat"],
   "CustomData":"{\"HighHeels\":0}","VirtualCurrencyPrices":{"CZ":250,"RM":99},"RealCurrencyPrices":{"USD":99}},
  {"ItemId":"pack.big","DisplayName":"Big pack","VirtualCurrencyPrices":{"RM":123456},
   "Bundle":{"BundledVirtualCurrencies":{"CZ":500,"GM":10}}},
  {"ItemId":"CH_FC_Face01","DisplayName":"Face"},
  {"ItemId":"CH_HD_Hat","DisplayName":"Hat again","VirtualCurrencyPrices":{"CZ":1500}}
]})";

// Follows the catalog from the wire to the map and the log. Merging by id affects the map alone;
// the log still shows the first hat, which the later one replaces.
TEST(WrapperTitleData, TheCatalogBecomesTheCatalogMapWithItsLogLines) {
    eng::ScopedLogCapture log;
    TitleRig rig;
    rig.pf->catalogVersion = "Main";
    rig.scripted().Answer("GetCatalogItems", Ok(kCatalogAnswer));
    rig.pf->DoRequestCatalog();  // no entry line, no guard
    ASSERT_EQ(rig.scripted().Calls().size(), 1u);
    EXPECT_EQ(rig.scripted().Calls()[0].body.value("CatalogVersion", ""), "Main");
    rig.Step();

    ASSERT_EQ(rig.catalogs.size(), 1u);
    const CatalogContents& catalog = rig.catalogs[0];
    ASSERT_EQ(catalog.size(), 3u);
    // A repeated id keeps the later item.
    EXPECT_EQ(catalog.at("CH_HD_Hat").at("DisplayName"), "Hat again");
    // The later hat costs 1500 CZ, written with a thousands separator and no currency sign.
    EXPECT_EQ(catalog.at("CH_HD_Hat").at("Cost"), "1,500");
    // An RM price is counted in hundredths and shown in dollars, so 123456 becomes $1,234.56.
    // BundledCoinz takes the CZ part of the bundle, 500, and the GM part appears only in the log.
    // Text fields absent from the answer become empty strings rather than missing keys.
    EXPECT_EQ(catalog.at("pack.big"),
              (CatalogItemData{{"Cost", "$1,234.56"}, {"BundledCoinz", "500"}, {"DisplayName", "Big pack"}, {"Description", ""},
                               {"ItemClass", ""}, {"Tags", ""}, {"CustomData", ""}}));
    // An item without a price has no Cost key at all, so readers must test for it; BundledCoinz,
    // by contrast, is present as "0".
    EXPECT_EQ(catalog.at("CH_FC_Face01").count("Cost"), 0u);
    EXPECT_EQ(catalog.at("CH_FC_Face01").at("BundledCoinz"), "0");

    // Despite the name, these are the lines of the first two items, in the order they are written.
    const std::vector<std::string> firstItemLines = {
        R"(CatalogItem: ItemId=CH_HD_Hat Name=Hat CustomData={"HighHeels":0})",
        "VirtualCurrencyPrices: Currency=CZ Value=250",
        "VirtualCurrencyPrices: Currency=RM Value=99",
        "RealCurrencyPrices: Currency=USD Value=99",
        "CatalogItem: ItemId=pack.big Name=Big pack CustomData=",
        "VirtualCurrencyPrices: Currency=RM Value=123456",
        "BundledVirtualCurrencies: Currency=CZ Value=500",
        "BundledVirtualCurrencies: Currency=GM Value=10",
    };
    const auto lines = log->Texts();
    auto start = std::find(lines.begin(), lines.end(), "OnGetCatalogItems");
    ASSERT_NE(start, lines.end()) << AllLines(*log);
    // Makes sure the header and all eight expected lines exist before the range below is copied;
    // lines after them are not compared.
    ASSERT_GE(lines.end() - start, 1 + static_cast<std::ptrdiff_t>(firstItemLines.size()));
    EXPECT_EQ(std::vector<std::string>(start + 1, start + 1 + static_cast<std::ptrdiff_t>(firstItemLines.size())), firstItemLines);
}

TEST(WrapperTitleData, ACatalogErrorIsOnlyLogged) {
    eng::ScopedLogCapture log;
    TitleRig rig;
    // Created after the rig's login, so the login event is not counted.
    EventCounter events(*rig.pf);
    rig.scripted().Answer("GetCatalogItems", ErrorEnvelope(400, "InvalidParams", 1000, "Unknown catalog"), 400);
    rig.pf->DoRequestCatalog();
    rig.Step();
    EXPECT_EQ(events.Total(), 0);
    EXPECT_TRUE(log->Contains("/Client/GetCatalogItems: Unknown catalog"));
}

TEST(WrapperTitleData, EmptyStoreIdsAreSkipped) {
    struct Case {
        const char* first;
        const char* second;
        std::vector<std::string> asked;
    };
    for (const Case& c : {Case{"ClothingStore", "", {"ClothingStore"}}, Case{"", "CoinzStore", {"CoinzStore"}},
                          Case{"", "", {}}, Case{"ClothingStore", "CoinzStore", {"ClothingStore", "CoinzStore"}}}) {
        SCOPED_TRACE(std::string(c.first) + "|" + c.second);
        TitleRig rig;
        rig.pf->DoRequestStores(c.first, c.second);
        std::vector<std::string> asked;
        for (const auto& call : rig.scripted().CallsNamed("GetStoreItems")) asked.push_back(call.body.value("StoreId", ""));
        EXPECT_EQ(asked, c.asked);
        // Compares the count of all calls, so a skipped store must not cause a request under
        // another name either.
        EXPECT_EQ(rig.scripted().Calls().size(), c.asked.size());
    }
}

// An empty storeId leaves the StoreId field out of the answer, which the test of the unnamed store
// relies on.
WireReply StoreReply(const std::string& storeId, const nlohmann::json& items) {
    WireReply reply;
    reply.httpStatus = 200;
    nlohmann::json data = {{"Store", items}};
    if (!storeId.empty()) data["StoreId"] = storeId;
    reply.body = Ok(data.dump());
    return reply;
}

TEST(WrapperTitleData, EachStoreAnswerIsRaisedUnderItsOwnStoreId) {
    eng::ScopedLogCapture log;
    TitleRig rig;
    rig.scripted().Handle("GetStoreItems", [](const nlohmann::json& request) {
        const std::string id = request.value("StoreId", "");
        if (id == "ClothingStore")
            return StoreReply(id, {{{"ItemId", "CH_HD_Hat"}, {"VirtualCurrencyPrices", {{"CZ", 80}}}}, {{"ItemId", "CH_TP_Top"}}});
        return StoreReply(id, {{{"ItemId", "coinz.tier.0"}, {"VirtualCurrencyPrices", {{"RM", 99}}}, {"RealCurrencyPrices", {{"USD", 99}}}}});
    });
    rig.scripted().Hold(true);
    rig.pf->DoRequestStores("ClothingStore", "CoinzStore");
    rig.scripted().Release(1);  // the coin store answers first
    rig.Step();
    rig.scripted().Release(0);
    rig.Step();

    ASSERT_EQ(rig.stores.size(), 2u);
    EXPECT_EQ(rig.stores[0].first, "CoinzStore");
    // Store entries hold just the Cost, without the text fields that catalog entries always get;
    // 99 RM becomes $0.99.
    EXPECT_EQ(rig.stores[0].second, (CatalogContents{{"coinz.tier.0", CatalogItemData{{"Cost", "$0.99"}}}}));
    EXPECT_EQ(rig.stores[1].first, "ClothingStore");
    // The top has no price, yet it keeps its entry with an empty map, so the store's list of items
    // stays complete.
    EXPECT_EQ(rig.stores[1].second,
              (CatalogContents{{"CH_HD_Hat", CatalogItemData{{"Cost", "80"}}}, {"CH_TP_Top", CatalogItemData{}}}));
    EXPECT_TRUE(log->Contains("StoreItem: ItemId=coinz.tier.0"));
    EXPECT_TRUE(log->Contains("VirtualCurrencyPrices: Currency=RM Value=99"));
    EXPECT_TRUE(log->Contains("RealCurrencyPrices: Currency=USD Value=99"));
    EXPECT_EQ(log->Count("OnGetStoreItems"), 2);
}

// The wrapper falls back on the id it sent with the request, and logs that it did so.
TEST(WrapperTitleData, AStoreAnswerThatNamesNoStoreBelongsToTheStoreAskedFor) {
    eng::ScopedLogCapture log;
    TitleRig rig;
    rig.scripted().Handle("GetStoreItems", [](const nlohmann::json&) { return StoreReply("", {{{"ItemId", "CH_HD_Hat"}}}); });
    rig.pf->DoRequestStores("ClothingStore", "");
    rig.Step();
    ASSERT_EQ(rig.stores.size(), 1u);
    EXPECT_EQ(rig.stores[0].first, "ClothingStore");
    EXPECT_TRUE(log->Contains("OnGetStoreItems: the answer names no store, taking it as ClothingStore"));
}

TEST(WrapperTitleData, AStoreErrorIsOnlyLoggedAndTheOtherStoreStillArrives) {
    eng::ScopedLogCapture log;
    TitleRig rig;
    rig.scripted().Handle("GetStoreItems", [](const nlohmann::json& request) {
        const std::string id = request.value("StoreId", "");
        if (id == "CoinzStore") {
            WireReply reply;
            reply.httpStatus = 400;
            reply.body = ErrorEnvelope(400, "StoreNotFound", 1098, "Store not found");
            return reply;
        }
        // An explicit empty array, since empty braces would produce a JSON null instead of a store
        // without items.
        return StoreReply(id, nlohmann::json::array());
    });
    rig.pf->DoRequestStores("ClothingStore", "CoinzStore");
    // Nothing is held, so the error and the good answer both arrive in this one frame.
    rig.Step();
    ASSERT_EQ(rig.stores.size(), 1u);
    EXPECT_EQ(rig.stores[0].first, "ClothingStore");
    // A store with no items still raises its event with an empty map, which tells it apart from a
    // failed store.
    EXPECT_TRUE(rig.stores[0].second.empty());
    EXPECT_TRUE(log->Contains("/Client/GetStoreItems: Store not found"));
}

}  // namespace
