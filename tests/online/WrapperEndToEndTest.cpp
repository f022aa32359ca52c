// The wrapper and the controller's handlers on real back-ends: the local back-end in process
// (login, title data, catalog, both stores), the program's choice of back-end, the offline run,
// and the whole main scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/BackendSetup.h"
#include "app/Options.h"
#include "online/HttpBackendClient.h"
#include "tests/online/WrapperTestSupport.h"

#ifdef CATWALK_HAS_GAME_FIXTURE
#include "tests/support/GameFixture.h"
#endif

using namespace wrappertest;

namespace {

// Both offline tests compare a popup's message with this text as a whole, so a change of wording
// in the game has to be made here too.
const char* kOfflineMessage =
    "You are playing offline. You can earn Followers and achieve High Scores but will not be able to gain or spend Coinz.";

// Looks for the two keys alone, so a store that arrived empty counts as present. The stores are
// answered separately, which is why callers step until both are there.
bool HasBothStores(const GameController& gc) {
    return gc.storeContents.count("ClothingStore") > 0 && gc.storeContents.count("CoinzStore") > 0;
}

TEST(WrapperEndToEnd, LoginTitleDataCatalogAndBothStoresArriveFromTheLocalBackEnd) {
    eng::ScopedLogCapture log;
    auto service = SeededService();
    ASSERT_TRUE(service->IsReady());
    WrapperRig rig(Local(*service));
    rig.ConnectController();
    bool newPlayer = false;
    std::vector<TitleDataMap> titleData;
    std::vector<std::string> storeOrder;
    // The subscriptions come before DoLogin so that no event goes by unseen. newPlayer starts out
    // false, so only a login event can turn it true.
    rig.pf->onLoginSuccess.Subscribe([&](bool n, const std::string&, const std::optional<eng::DateTime>&) { newPlayer = n; });
    rig.pf->onGotTitleData.Subscribe([&](const TitleDataMap& d) { titleData.push_back(d); });
    rig.pf->onGotStoreItems.Subscribe([&](const std::string& id, const CatalogContents&) { storeOrder.push_back(id); });

    rig.pf->DoLogin();
    // Title data and the catalog are separate requests, and the stores follow from the catalog
    // alone. Having both stores therefore doesn't prove that title data has come, and the wait
    // asks for each.
    ASSERT_TRUE(rig.StepUntil([&] { return HasBothStores(*rig.gc) && !titleData.empty(); })) << AllLines(*log);

    EXPECT_TRUE(newPlayer);
    EXPECT_FALSE(rig.gc->playerData.accountID.empty());
    ASSERT_EQ(titleData.size(), 1u);
    EXPECT_EQ(titleData[0].at("Greeting"), "hello");
    EXPECT_EQ(titleData[0].at("TitleDataVersion"), "7");
    EXPECT_EQ(rig.pf->curTitleDataVersion, "7");

    ASSERT_TRUE(rig.gc->catalogContents.has_value());
    const CatalogContents& catalog = *rig.gc->catalogContents;
    // The whole map is compared, so a key too many fails as surely as a wrong value. All values
    // are text, the price and the bundled amount included.
    EXPECT_EQ(catalog.at("CH_HD_Hat"),
              (CatalogItemData{{"Cost", "100"}, {"BundledCoinz", "0"}, {"DisplayName", "Hat"}, {"Description", "A hat"},
                               {"ItemClass", "Clothing"}, {"Tags", "HeadDress,hat"}, {"CustomData", R"({"HighHeels":0})"}}));
    EXPECT_EQ(catalog.at("CH_TP_Top").at("Cost"), "200");  // "CZ" wins over "RM"
    // An item without a price has no Cost key at all, not a "0". The at() still demands that the
    // item itself is in the catalog.
    EXPECT_EQ(catalog.at("CH_FT_Free").count("Cost"), 0u);
    EXPECT_EQ(catalog.at("pack.small").at("Cost"), "$0.99");
    EXPECT_EQ(catalog.at("pack.mixed").at("BundledCoinz"), "1000");

    // The catalog answer asked for the stores; each is kept under its own id.
    EXPECT_EQ(storeOrder.size(), 2u);
    const auto& clothing = rig.gc->storeContents.at("ClothingStore");
    EXPECT_EQ(clothing.at("CH_HD_Hat").at("Cost"), "80");  // the store's own price
    // A store entry without a price of its own is an empty map: the catalog's 200 for this item is
    // not copied in, so whoever shows the store must look the price up in the catalog.
    EXPECT_TRUE(clothing.at("CH_TP_Top").empty());
    const auto& coinz = rig.gc->storeContents.at("CoinzStore");
    EXPECT_EQ(coinz.at("pack.small").at("Cost"), "$0.99");
    EXPECT_EQ(coinz.at("pack.mixed").at("Cost"), "$1.99");
    EXPECT_TRUE(rig.PopupTitles().empty());
}

// Runs on the scripted client, which notes each request, so the exact calls and their order can be
// checked, and not just what arrives in the end.
TEST(WrapperEndToEnd, TheLoginHandlerAsksForEverythingAndTheCatalogForTheStores) {
    eng::ScopedLogCapture log;
    WrapperRig rig;
    rig.ConnectController();
    rig.scripted().Answer("LoginWithAndroidDeviceID",
                          Ok(nlohmann::json{{"SessionTicket", kTicket},
                                            {"PlayFabId", kAccountId},
                                            {"NewlyCreated", false},
                                            {"LastLoginTime", "2024-05-01T10:00:00Z"}}
                                 .dump()));
    // An empty catalog is enough here, because the handler goes on to ask for both stores whatever
    // the catalog holds.
    rig.scripted().Answer("GetCatalogItems", Ok(R"({"Catalog":[]})"));
    // When this returns, the login handler has sent its requests but their answers are still
    // waiting. That is why the list below ends without any GetStoreItems.
    ASSERT_TRUE(rig.Login());

    // The login time is read as ISO text and logged in month/day/year form with a twelve-hour
    // clock: 2024-05-01T10:00:00Z becomes 5/1/2024 10:00:00 AM, with no shift to the machine's
    // time zone.
    EXPECT_TRUE(log->Contains(std::string("OnLoginSucces\nnewPlayer=False\naccountID=") + kAccountId +
                              "\nlastLoginTime=5/1/2024 10:00:00 AM"))
        << AllLines(*log);
    EXPECT_EQ(rig.gc->playerData.accountID, kAccountId);
    EXPECT_EQ(rig.scripted().CallNames(),
              (std::vector<std::string>{"LoginWithAndroidDeviceID", "GetPlayerProfile", "GetAccountInfo", "GetTitleData",
                                        "GetPlayerStatistics", "GetCatalogItems", "GetUserInventory", "GetUserData"}));
    // The empty default turns a missing PlayFabId into a failed comparison instead of an
    // exception.
    EXPECT_EQ(rig.scripted().CallsNamed("GetPlayerProfile")[0].body.value("PlayFabId", ""), kAccountId);
    EXPECT_EQ(rig.scripted().CallsNamed("GetAccountInfo")[0].body.value("PlayFabId", ""), kAccountId);

    // Forgets the login's own requests, so that whatever is listed after the step was caused by
    // the answers.
    rig.scripted().ClearCalls();
    rig.Step();  // the answers: only the catalog's leads on
    EXPECT_EQ(rig.scripted().CallNames(), (std::vector<std::string>{"GetStoreItems", "GetStoreItems"}));
    // A catalog that arrived empty is held as a value with no entries, which differs from one that
    // never arrived and leaves the optional unset.
    ASSERT_TRUE(rig.gc->catalogContents.has_value());
    EXPECT_TRUE(rig.gc->catalogContents->empty());
}

// Six worn items cover three cases. HD, BT and FC are in the catalog and stay; TP and FT are not
// and get their category's default; XX is no known category, so it has no default and stays as it
// is with a warning.
TEST(WrapperEndToEnd, WornItemsTheCatalogDoesNotKnowAreSwappedForTheirCategoryDefault) {
    eng::ScopedLogCapture log;
    WrapperRig rig;
    ASSERT_TRUE(rig.Login());
    rig.gc->playerData.wearing = {{"HD", "CH_HD_Hat"},
                                  {"TP", "CH_TP_Gone"},
                                  {"BT", "CH_BT_Jeans01"},
                                  {"FT", "CH_FT_Old"},
                                  {"FC", "CH_FC_Face01"},
                                  {"XX", "CH_XX_Odd"}};
    CatalogContents catalog;
    // Neither default, CH_TP_Tank01_Ocean nor CH_FT_Heels01, is put in this catalog, so the test
    // also shows that the swap goes ahead without looking the default up.
    for (const char* id : {"CH_HD_Hat", "CH_BT_Jeans01", "CH_FC_Face01"}) catalog[id] = CatalogItemData{{"BundledCoinz", "0"}};
    // Drops what the login logged, so that the warnings gathered below come from this one call.
    log->Clear();
    rig.gc->OnGotCatalogItems(catalog);

    EXPECT_EQ(rig.gc->playerData.wearing, (WornItems{{"HD", "CH_HD_Hat"},
                                                     {"TP", "CH_TP_Tank01_Ocean"},
                                                     {"BT", "CH_BT_Jeans01"},
                                                     {"FT", "CH_FT_Heels01"},
                                                     {"FC", "CH_FC_Face01"},
                                                     {"XX", "CH_XX_Odd"}}));
    std::vector<std::string> warnings;
    // The order counts as well as the text: TP is reported before FT, as they are worn above and
    // not by alphabet.
    for (const auto& line : log->Lines())
        if (line.level == eng::LogLevel::Warning) warnings.push_back(line.text);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "Did not find (CH_TP_Gone) swapping in (CH_TP_Tank01_Ocean)",
                            "Did not find (CH_FT_Old) swapping in (CH_FT_Heels01)",
                            "DoWearingNonexistantItemFixes: (CH_XX_Odd) is worn under the unknown key XX",
                        }))
        << AllLines(*log);
    EXPECT_TRUE(log->Contains("DoWearingNonexistantItemFixes"));
    EXPECT_EQ(rig.gc->catalogContents->size(), 3u);
}

// The handler is called directly, so no login is needed. The second ClothingStore answer replaces
// the first instead of merging with it: the hat is gone, while CoinzStore keeps its entry.
TEST(WrapperEndToEnd, AStoreAnswerReplacesOnlyItsOwnStore) {
    WrapperRig rig;
    rig.gc->OnGotStoreItems("ClothingStore", CatalogContents{{"CH_HD_Hat", CatalogItemData{{"Cost", "80"}}}});
    rig.gc->OnGotStoreItems("CoinzStore", CatalogContents{{"coinz.tier.0", CatalogItemData{{"Cost", "$0.99"}}}});
    rig.gc->OnGotStoreItems("ClothingStore", CatalogContents{{"CH_TP_Top", CatalogItemData{{"Cost", "1,500"}}}});
    EXPECT_EQ(rig.gc->storeContents.size(), 2u);
    EXPECT_EQ(rig.gc->storeContents.at("ClothingStore"), (CatalogContents{{"CH_TP_Top", CatalogItemData{{"Cost", "1,500"}}}}));
    EXPECT_EQ(rig.gc->storeContents.at("CoinzStore").at("coinz.tier.0").at("Cost"), "$0.99");
}

TEST(OfflineRun, TheOfflineClientFailsTheLoginAndTheGameShowsItPlaysOffline) {
    eng::ScopedLogCapture log;
    WrapperRig rig([](eng::MainThreadQueue& q) { return CreateOfflineBackendClient(q); });
    rig.ConnectController();
    rig.pf->DoLogin();
    // The failure is delivered through the queue and not from inside DoLogin, so nothing shows
    // until the next step.
    EXPECT_TRUE(rig.Popups().empty());
    rig.Step();
    EXPECT_EQ(rig.Popups(), (std::vector<std::pair<std::string, std::string>>{{"Offline", kOfflineMessage}}));
    EXPECT_TRUE(log->Contains("OnLoginFailure\n/Client/LoginWithAndroidDeviceID: Playing offline: this run has no game back-end"))
        << AllLines(*log);

    // Coinz changes stay local: each one reports a failure the controller ignores.
    std::vector<int32_t> balances;
    rig.pf->modifyVirtualCurrencyResult.Subscribe([&](const std::string&, int32_t b) { balances.push_back(b); });
    rig.pf->AddVirtualCurrency("CZ", 10);
    // One change of 10 gives a single report, with -1 in place of a balance. The thirty steps
    // leave time for a second report or popup, and neither may come.
    rig.Step(30);
    EXPECT_EQ(balances, std::vector<int32_t>{-1});
    EXPECT_EQ(rig.Popups().size(), 1u);
}

TEST(BackendSetup, TheEmbeddedBackEndKeepsItsAccountsInTheDataDirectory) {
    backendtest::TempDir dataDir;
    const std::filesystem::path content = std::filesystem::path(CATWALK_SOURCE_DIR) / "content";
    AppOptions options;
    auto loginOnce = [&](bool& newPlayer) {
        // The rig lives for one call only, so the second login starts with a new client and
        // controller. The account can be found again only through what the first run left in the
        // data directory.
        WrapperRig rig([&](eng::MainThreadQueue& q) { return CreateBackendClient(options, dataDir.path(), content, q); },
                       dataDir.path());
        std::string accountId;
        rig.pf->onLoginSuccess.Subscribe([&](bool n, const std::string& id, const std::optional<eng::DateTime>&) {
            newPlayer = n;
            accountId = id;
        });
        EXPECT_TRUE(rig.Login());
        return accountId;
    };
    // Each flag starts at the opposite of what is expected, so a login event that never came would
    // fail the checks below.
    bool firstNew = false, secondNew = true;
    const std::string first = loginOnce(firstNew);
    EXPECT_TRUE(std::filesystem::exists(dataDir.path() / "backend.db"));
    const std::string second = loginOnce(secondNew);
    EXPECT_TRUE(firstNew);
    EXPECT_FALSE(secondNew);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(second, first);
}

TEST(BackendSetup, OfflineWinsAndABackEndUrlMeansHttp) {
    eng::MainThreadQueue queue;
    AppOptions options;
    options.backendUrl = "http://127.0.0.1:9";
    // No request is sent, so nothing has to listen at this address, and with a URL given neither
    // directory has to exist.
    auto http = CreateBackendClient(options, "/nonexistent", "/nonexistent", queue);
    auto* httpClient = dynamic_cast<HttpBackendClient*>(http.get());
    ASSERT_NE(httpClient, nullptr);
    EXPECT_EQ(httpClient->BaseUrl(), "http://127.0.0.1:9");

    // The URL stays set, so this shows which option wins when both are given.
    options.offline = true;
    auto offline = CreateBackendClient(options, "/nonexistent", "/nonexistent", queue);
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(dynamic_cast<HttpBackendClient*>(offline.get()), nullptr);
    std::string report;
    offline->LoginWithAndroidDeviceID({}, nullptr, [&](const ClientModels::BackendError& e) { report = e.GenerateErrorReport(); });
    EXPECT_TRUE(report.empty());  // in a later frame
    // There is no rig to run frames here, so the queue is drained by hand to deliver the answer.
    queue.Drain();
    EXPECT_EQ(report, "/Client/LoginWithAndroidDeviceID: Playing offline: this run has no game back-end");
    EXPECT_FALSE(offline->IsClientLoggedIn());
}

// The caller still gets a working client, never null, and its error reads the same as when offline
// play was chosen. The log line is what tells the two cases apart.
TEST(BackendSetup, AnEmbeddedDatabaseThatCannotBeOpenedMeansOffline) {
    eng::ScopedLogCapture log;
    backendtest::TempDir dataDir;
    std::filesystem::create_directories(dataDir.path() / "backend.db");  // a folder where the file should be
    eng::MainThreadQueue queue;
    auto client = CreateBackendClient(AppOptions(), dataDir.path(), std::filesystem::path(CATWALK_SOURCE_DIR) / "content", queue);
    ASSERT_NE(client, nullptr);
    std::string report;
    client->LoginWithAndroidDeviceID({}, nullptr, [&](const ClientModels::BackendError& e) { report = e.GenerateErrorReport(); });
    queue.Drain();
    EXPECT_EQ(report, "/Client/LoginWithAndroidDeviceID: Playing offline: this run has no game back-end");
    EXPECT_TRUE(log->ContainsPart("the embedded back-end could not open")) << AllLines(*log);
}

#ifdef CATWALK_HAS_GAME_FIXTURE

// The game's own seed, as the program's embedded back-end serves it.
std::unique_ptr<backend::Service> ContentService() {
    backend::ServiceSettings settings;
    settings.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content/backend";
    return std::make_unique<backend::Service>(settings);
}

TEST(MainSceneOnline, TheGameLogsInAppliesTitleDataAndHoldsTheCatalogAndBothStores) {
    // Declared before the game and so destroyed after it, since the game's client is made from a
    // reference to this service.
    auto service = ContentService();
    ASSERT_TRUE(service->IsReady());
    GameFixtureOptions options;
    options.makeBackend = Local(*service);
    GameFixture game(options);
    GameController& gc = game.gc();
    ASSERT_TRUE(game.StepUntil([&] { return HasBothStores(gc) && gc.titleData.has_value(); }, 600))
        << AllLines(game.log());
    EXPECT_TRUE(gc.catalogContents.has_value());
    EXPECT_FALSE(gc.catalogContents->empty());
    EXPECT_FALSE(gc.playerData.accountID.empty());
    EXPECT_FALSE(gc.storeContents.at("CoinzStore").empty());
    // Matched in part because the account id that follows in the same message is made by the
    // service and not known here.
    EXPECT_TRUE(game.log().ContainsPart("OnLoginSucces\nnewPlayer=True"));
    EXPECT_FALSE(game.log().ContainsPart("OnLoginFailure"));
}

TEST(MainSceneOnline, OfflineTheGameShowsTheOfflinePopupAndPlaysOn) {
    GameFixtureOptions options;
    options.makeBackend = [](eng::MainThreadQueue& q) { return CreateOfflineBackendClient(q); };
    GameFixture game(options);
    // Counts only popups whose title and message both match. The pointers are tested first, as a
    // popup in the scene may have no text objects set.
    auto offlinePopups = [&] {
        int n = 0;
        for (PopupWindowGUI* popup : game.scene().FindAllOfType<PopupWindowGUI>())
            if (popup->titleText && popup->titleText->text == "Offline" && popup->messageText &&
                popup->messageText->text == kOfflineMessage)
                ++n;
        return n;
    };
    ASSERT_TRUE(game.StepUntil([&] { return offlinePopups() > 0; }, 60)) << AllLines(game.log());
    // Sixty further steps would bring out a popup shown a second time; the count must still be
    // one.
    game.Step(60);
    EXPECT_EQ(offlinePopups(), 1);
    EXPECT_FALSE(game.gc().catalogContents.has_value());
}

#endif

}  // namespace
