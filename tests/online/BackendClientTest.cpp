// Every back-end call, its answers and its errors, through the in-process transport and over
// HTTP against a real catwalk-backend: the same suite for both.

#include <gtest/gtest.h>

#include <memory>

#include "backend/IsoTime.h"
#include "engine/core/Text.h"
#include "backend/ReceiptVerifier.h"
#include "backend/Service.h"
#include "online/HttpBackendClient.h"
#include "online/LocalBackendClient.h"
#include "tests/online/BackendProcess.h"
#include "tests/online/ClientTestSupport.h"

namespace CM = ClientModels;
using backendtest::Await;
using backendtest::ExpectError;
using C = BackendClient;

namespace {

// Picks which client NewClient builds: Local wraps a Service living in the test process, Http
// talks to a separate catwalk-backend process. Each TEST_P below runs once per value, so an
// expectation here has to hold for both paths.
enum class Transport { Local, Http };

// GoogleTest builds a new fixture object for each test, so each one gets its own Service or
// process. The tests lean on that: "device-main" must be unknown at the start, with no CZ, 5 GM
// and data version 0, or the exact balances and versions they check would be off.
class TransportTest : public ::testing::TestWithParam<Transport> {
protected:
    // Sets exactly one of service and process, and then the first client. A failed ASSERT here
    // returns from SetUp, and GoogleTest then skips the test body, so no test goes on to use a
    // null client.
    void SetUp() override {
        if (GetParam() == Transport::Local) {
            backend::ServiceSettings s;
            s.contentDir = backendtest::SeedDir();
            // The service accepts a receipt if its signature matches this public key, which is the
            // partner of the private key SignTestReceipt uses. Without it the purchases in
            // ReceiptsCreditTheirBundleOncePerOrder would be refused as InvalidReceipt.
            s.trustedStoreKeys = {backendtest::TestStoreKeys().publicPem};
            service = std::make_unique<backend::Service>(s);
            ASSERT_TRUE(service->IsReady());
        } else {
            process = std::make_unique<backendtest::BackendProcess>();
            ASSERT_TRUE(process->ok()) << "catwalk-backend did not start: " << process->errors();
        }
        client = NewClient();
    }

    // Returns a client that is not logged in yet but shares the back-end and the queue with the
    // others. Two clients in one test therefore act as two devices of the same title, each with
    // its own session.
    std::unique_ptr<WireBackendClient> NewClient() {
        // The service pointer doubles as the transport switch: it is null in the Http case, where
        // process is set instead.
        if (service) return std::make_unique<LocalBackendClient>(queue, *service);
        HttpBackendSettings s;
        s.baseUrl = process->url();
        return std::make_unique<HttpBackendClient>(queue, s);
    }

    // Signs the device in, creating its account the first time, so the same device string leads
    // back to the same player. A refusal is recorded as a non-fatal failure and an empty
    // LoginResult is returned, so the calling test carries on and its own checks may fail as well.
    CM::LoginResult Login(WireBackendClient& c, const std::string& device) {
        CM::LoginWithAndroidDeviceIDRequest r;
        r.TitleId = backendtest::kTitleId;
        r.AndroidDeviceId = device;
        r.AndroidDevice = "PC (x86_64)";
        r.OS = "Linux";
        r.CreateAccount = true;
        auto o = Await(queue, c, &C::LoginWithAndroidDeviceID, r);
        EXPECT_TRUE(o.ok()) << (o.error ? o.error->GenerateErrorReport() : "");
        return o.result.value_or(CM::LoginResult{});
    }
    CM::LoginResult Login() { return Login(*client, "device-main"); }

    // What the back-end issues the desktop's sign-in for a player (the client must be logged in).
    std::string Credential(WireBackendClient& c, const char* provider, const std::string& email) {
        // The fields are provider, name and e-mail, in that order. On failure an empty string
        // comes back, which the link calls then refuse as InvalidParams, so a test does not link
        // by accident with a missing credential.
        CM::GetDesktopSignInCredentialRequest r{provider, "Ada", email};
        auto o = Await(queue, c, &C::GetDesktopSignInCredential, r);
        EXPECT_TRUE(o.ok()) << (o.error ? o.error->GenerateErrorReport() : "");
        return o.ok() ? o.result->Credential : std::string();
    }

    // Reads the balance afresh from the service instead of trusting an earlier answer. A failed
    // call gives -1, which cannot be mistaken for a balance since those stop at zero; a code
    // missing from the answer reads as 0, because operator[] creates the entry.
    int32_t Balance(WireBackendClient& c, const std::string& code) {
        auto o = Await(queue, c, &C::GetUserInventory, CM::GetUserInventoryRequest{});
        return o.ok() ? o.result->VirtualCurrency[code] : -1;
    }

    // Builds a signed purchase receipt. purchaseState 0 is a completed purchase, 1 a cancelled one
    // and 2 a pending one, as the refusal table of the receipt test shows. The ids are pasted into
    // the JSON without escaping, so they must not contain quotes or backslashes.
    CM::ValidateGooglePlayPurchaseRequest Receipt(const std::string& orderId, const std::string& productId,
                                                  int purchaseState = 0) {
        CM::ValidateGooglePlayPurchaseRequest r;
        r.ReceiptJson = eng::Cat(R"({"orderId":")", orderId, R"(","packageName":"com.example.catwalk","productId":")",
                                 productId, R"(","purchaseTime":1700000000000,"purchaseState":)", purchaseState,
                                 R"(,"purchaseToken":"tok"})");
        // The signature covers the exact bytes of ReceiptJson, so it has to be made after the text
        // is complete. A test that changes the text later must sign again or expect
        // InvalidReceipt.
        r.Signature = backendtest::SignTestReceipt(r.ReceiptJson);
        return r;
    }

    // Members are destroyed in reverse order of declaration, so client goes first, while the queue
    // and the service it was built on still exist. Keep the client declared after them.
    eng::MainThreadQueue queue;
    std::unique_ptr<backend::Service> service;
    std::unique_ptr<backendtest::BackendProcess> process;
    std::unique_ptr<WireBackendClient> client;
};

TEST_P(TransportTest, LoginCreatesAnAccountOnceAndKeepsTheSession) {
    EXPECT_FALSE(client->IsClientLoggedIn());
    CM::LoginResult first = Login();
    EXPECT_TRUE(first.NewlyCreated);
    EXPECT_EQ(first.PlayFabId.size(), 16u);
    // LastLoginTime is the time of the previous login, so it is empty on the login that creates
    // the account and set on the next one.
    EXPECT_FALSE(first.LastLoginTime.has_value());
    EXPECT_FALSE(first.SessionTicket.empty());
    ASSERT_TRUE(first.EntityToken && first.EntityToken->Entity);
    EXPECT_EQ(first.EntityToken->Entity->Type, "title_player_account");
    EXPECT_TRUE(client->IsClientLoggedIn());
    EXPECT_EQ(client->PlayFabId(), first.PlayFabId);

    // A second client with the same device id reaches the same account but gets a session ticket
    // of its own.
    auto other = NewClient();
    CM::LoginResult again = Login(*other, "device-main");
    EXPECT_FALSE(again.NewlyCreated);
    EXPECT_EQ(again.PlayFabId, first.PlayFabId);
    ASSERT_TRUE(again.LastLoginTime.has_value());
    EXPECT_EQ(again.LastLoginTime->Kind(), eng::DateTimeKind::Utc);
    EXPECT_NE(again.SessionTicket, first.SessionTicket);
    EXPECT_NE(Login(*NewClient(), "device-other").PlayFabId, first.PlayFabId);
}

// Every case is sent from the same client, which must still be logged out afterwards; a refused
// login that left a session behind would show up at once in the IsClientLoggedIn check.
TEST_P(TransportTest, LoginRefusals) {
    struct Case {
        const char* name;
        std::string titleId, device;
        // Leaving the flag unset means the same as false: an unknown device gets AccountNotFound
        // and no account is created.
        std::optional<bool> create;
        const char* error;
        int code;
    } cases[] = {
        {"wrong title", "OTHER", "d1", true, "InvalidTitleId", 1004},
        {"unknown device, no create", backendtest::kTitleId, "never-seen", false, "AccountNotFound", 1001},
        {"unknown device, create unset", backendtest::kTitleId, "never-seen", std::nullopt, "AccountNotFound", 1001},
        {"no device id", backendtest::kTitleId, "", true, "InvalidParams", 1000},
    };
    for (const auto& c : cases) {
        CM::LoginWithAndroidDeviceIDRequest r;
        r.TitleId = c.titleId;
        r.AndroidDeviceId = c.device;
        r.CreateAccount = c.create;
        auto o = Await(queue, *client, &C::LoginWithAndroidDeviceID, r);
        ExpectError(o, c.error, c.code, "LoginWithAndroidDeviceID");
        // AccountNotFound also travels as HTTP status 400, not 404. The in-process transport has
        // to report the same status.
        EXPECT_EQ(o.error->HttpCode, 400) << c.name;
        EXPECT_FALSE(client->IsClientLoggedIn()) << c.name;
    }
    // Neither the device id nor CreateAccount is set here. The field check comes back per field in
    // ErrorDetails, and the report prints the call path and message first, then one "field:
    // message" line.
    CM::LoginWithAndroidDeviceIDRequest r;
    r.TitleId = backendtest::kTitleId;
    auto o = Await(queue, *client, &C::LoginWithAndroidDeviceID, r);
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->ErrorDetails["AndroidDeviceId"], std::vector<std::string>{"The AndroidDeviceId field is required."});
    EXPECT_EQ(o.error->GenerateErrorReport(),
              "/Client/LoginWithAndroidDeviceID: Invalid input parameters\n"
              "AndroidDeviceId: The AndroidDeviceId field is required.");
}

// Uses Pending and the raw callbacks instead of Await, because the test has to look at the state
// between making the call and draining the queue, which Await would already have passed.
TEST_P(TransportTest, AnswersArriveInALaterFrameOnTheMainThread) {
    backendtest::Pending<CM::LoginResult> p;
    CM::LoginWithAndroidDeviceIDRequest r;
    r.TitleId = backendtest::kTitleId;
    r.AndroidDeviceId = "device-frames";
    r.CreateAccount = true;
    client->LoginWithAndroidDeviceID(r, p.OnResult(), p.OnError());
    // Even the in-process client must not call back from inside the call itself. Callers can rely
    // on their code after the call running before either callback.
    EXPECT_EQ(p.outcome->callbacks, 0);
    EXPECT_FALSE(client->IsClientLoggedIn());  // the login counts once its answer is delivered
    ASSERT_TRUE(backendtest::DrainUntil(queue, [&] { return p.outcome->callbacks > 0; }));
    // One more drain after the first callback: an answer that was queued twice would raise the
    // count to 2 and fail the next check.
    queue.Drain();
    EXPECT_EQ(p.outcome->callbacks, 1);
    EXPECT_TRUE(p.outcome->ok());
    EXPECT_EQ(p.outcome->thread, std::this_thread::get_id());
    EXPECT_TRUE(client->IsClientLoggedIn());
}

// The client itself refuses this call, yet the refusal still goes through the queue like a real
// answer, so callers see one order of events whether or not the call left the client.
TEST_P(TransportTest, CallsBeforeALoginAnswerNotAuthenticatedWithoutReachingTheService) {
    backendtest::Pending<CM::GetTitleDataResult> p;
    client->GetTitleData({}, p.OnResult(), p.OnError());
    EXPECT_EQ(p.outcome->callbacks, 0);
    // A single Drain is enough, with no polling as in DrainUntil, because the refusal is already
    // queued when the call returns.
    queue.Drain();
    ASSERT_EQ(p.outcome->callbacks, 1);
    ExpectError(*p.outcome, "NotAuthenticated", 1074, "GetTitleData");
    // HttpCode 0 means there was no HTTP answer. Refusals that come from the service carry 400, as
    // LoginRefusals checks, so the two kinds can be told apart.
    EXPECT_EQ(p.outcome->error->HttpCode, 0);
    EXPECT_EQ(p.outcome->error->GenerateErrorReport(), "/Client/GetTitleData: Must be logged in to call this method");
}

// A request without Keys returns the whole title data, while Keys narrows it. An unknown key is
// left out of the answer and is not an error, so callers must check for presence themselves.
TEST_P(TransportTest, TitleData) {
    Login();
    auto all = Await(queue, *client, &C::GetTitleData, CM::GetTitleDataRequest{});
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all.result->Data, (CM::StringMap{{"Greeting", "hello"},
                                               {"LevelData", R"({"Speed": 1.5})"},
                                               {"TitleDataVersion", "7"}}));
    CM::GetTitleDataRequest versionOnly;
    versionOnly.Keys = std::vector<std::string>{"TitleDataVersion"};
    EXPECT_EQ(Await(queue, *client, &C::GetTitleData, versionOnly).result->Data, (CM::StringMap{{"TitleDataVersion", "7"}}));
    CM::GetTitleDataRequest missing;
    missing.Keys = std::vector<std::string>{"NoSuchKey"};
    EXPECT_TRUE(Await(queue, *client, &C::GetTitleData, missing).result->Data.empty());
}

// Pins the seeded content item by item. The indexes used below depend on the order of the seed
// catalog and its stores, so adding or moving a seed entry means updating them.
TEST_P(TransportTest, CatalogAndStores) {
    Login();
    auto catalog = Await(queue, *client, &C::GetCatalogItems, CM::GetCatalogItemsRequest{});
    ASSERT_TRUE(catalog.ok());
    const auto& items = catalog.result->Catalog;
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].ItemId, "CH_HD_Hat");
    EXPECT_EQ(items[0].DisplayName, "Hat");
    EXPECT_EQ(items[0].Description, "A hat");
    EXPECT_EQ(items[0].ItemClass, "Clothing");
    EXPECT_EQ(items[0].CatalogVersion, "Main");
    EXPECT_EQ(items[0].Tags, (std::vector<std::string>{"HeadDress", "hat"}));
    EXPECT_EQ(items[0].CustomData, R"({"HighHeels":0})");
    EXPECT_EQ(items[0].VirtualCurrencyPrices, (CM::PriceMap{{"CZ", 100}}));
    // Bundle is an optional: it is empty for a plain item and present for a pack, such as
    // items[4], which carries both currencies and an item.
    EXPECT_FALSE(items[0].Bundle.has_value());
    EXPECT_EQ(items[1].VirtualCurrencyPrices, (CM::PriceMap{{"CZ", 200}, {"RM", 99}}));
    EXPECT_TRUE(items[2].VirtualCurrencyPrices.empty());
    const auto& mixed = items[4];
    ASSERT_TRUE(mixed.Bundle.has_value());
    EXPECT_EQ(mixed.Bundle->BundledVirtualCurrencies, (CM::PriceMap{{"CZ", 1000}, {"GM", 3}}));
    EXPECT_EQ(mixed.Bundle->BundledItems, std::vector<std::string>{"CH_FT_Free"});
    EXPECT_EQ(mixed.CustomData, R"({"BonusString":"best value"})");

    // An unknown catalog version gives an empty list with no error, unlike an unknown store, which
    // is refused with StoreNotFound at the end of this test.
    CM::GetCatalogItemsRequest other;
    other.CatalogVersion = "Other";
    EXPECT_TRUE(Await(queue, *client, &C::GetCatalogItems, other).result->Catalog.empty());

    CM::GetStoreItemsRequest clothing;
    clothing.StoreId = "ClothingStore";
    auto store = Await(queue, *client, &C::GetStoreItems, clothing);
    ASSERT_TRUE(store.ok());
    EXPECT_EQ(store.result->StoreId, "ClothingStore");
    EXPECT_EQ(store.result->CatalogVersion, "Main");
    ASSERT_EQ(store.result->Store.size(), 2u);
    EXPECT_EQ(store.result->Store[0].ItemId, "CH_HD_Hat");
    // The store asks 80 for the hat while the catalog says 100. The second entry has no price of
    // its own, which for a purchase means that the catalog price applies.
    EXPECT_EQ(store.result->Store[0].VirtualCurrencyPrices, (CM::PriceMap{{"CZ", 80}}));
    EXPECT_TRUE(store.result->Store[1].VirtualCurrencyPrices.empty());
    ASSERT_TRUE(store.result->MarketingData.has_value());
    EXPECT_EQ(store.result->MarketingData->DisplayName, "Clothes");

    CM::GetStoreItemsRequest coinz;
    coinz.StoreId = "CoinzStore";
    auto packs = Await(queue, *client, &C::GetStoreItems, coinz);
    ASSERT_TRUE(packs.ok());
    EXPECT_EQ(packs.result->Store[1].CustomData, R"({"Badge":"new"})");
    EXPECT_EQ(packs.result->Store[1].VirtualCurrencyPrices, (CM::PriceMap{{"RM", 199}}));

    CM::GetStoreItemsRequest none;
    none.StoreId = "NoStore";
    ExpectError(Await(queue, *client, &C::GetStoreItems, none), "StoreNotFound", 1221, "GetStoreItems");
}

TEST_P(TransportTest, UserDataIsWrittenByKeyAndStampedByTheService) {
    Login();
    // The window is widened by a second on both sides, since in the Http case the stamp is made in
    // another process and need not line up exactly with this one's clock readings.
    int64_t before = backend::SystemNowMs() - 1000;
    CM::UpdateUserDataRequest write;
    write.Data = {{"Followers", "120"}, {"DidCharSelect", "True"}};
    auto w1 = Await(queue, *client, &C::UpdateUserData, write);
    ASSERT_TRUE(w1.ok());
    // The data version starts at 0 and goes up by one for an update that changes something,
    // however many keys it holds: two keys written here give version 1.
    EXPECT_EQ(w1.result->DataVersion, 1u);
    int64_t after = backend::SystemNowMs() + 1000;

    auto read = Await(queue, *client, &C::GetUserData, CM::GetUserDataRequest{});
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.result->DataVersion, 1u);
    ASSERT_EQ(read.result->Data.size(), 2u);
    const auto& rec = read.result->Data["Followers"];
    EXPECT_EQ(rec.Value, "120");
    EXPECT_EQ(rec.Permission, "Private");
    EXPECT_EQ(rec.LastUpdated.Kind(), eng::DateTimeKind::Utc);
    // Ticks count from the DateTime epoch, not from 1970, so the Unix epoch is subtracted first
    // and the rest is divided down to milliseconds, the unit SystemNowMs uses.
    int64_t stamped = (rec.LastUpdated.Ticks() - eng::DateTime::UnixEpochTicks) / eng::DateTime::TicksPerMillisecond;
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, after);

    // One request can write some keys and remove others. It counts as a single change, taking the
    // version from 1 to 2 and leaving just Followers behind.
    CM::UpdateUserDataRequest change;
    change.Data = {{"Followers", "130"}};
    change.KeysToRemove = {"DidCharSelect"};
    EXPECT_EQ(Await(queue, *client, &C::UpdateUserData, change).result->DataVersion, 2u);
    auto again = Await(queue, *client, &C::GetUserData, CM::GetUserDataRequest{});
    EXPECT_EQ(again.result->Data.size(), 1u);
    EXPECT_EQ(again.result->Data["Followers"].Value, "130");

    // An update with no keys changes nothing.
    EXPECT_EQ(Await(queue, *client, &C::UpdateUserData, CM::UpdateUserDataRequest{}).result->DataVersion, 2u);
    // The player's version is already 2, so nothing has changed since the version the caller
    // names. The records are left out but the current version is still reported, which means that
    // empty Data here does not say the player has none.
    CM::GetUserDataRequest unchanged;
    unchanged.IfChangedFromDataVersion = 2;
    auto same = Await(queue, *client, &C::GetUserData, unchanged);
    EXPECT_TRUE(same.result->Data.empty());
    EXPECT_EQ(same.result->DataVersion, 2u);
}

TEST_P(TransportTest, UserDataRefusals) {
    Login();
    // Eleven keys in one update are refused with TooManyKeys, although each key and value would be
    // acceptable by itself.
    std::map<std::string, std::string> eleven;
    for (int i = 0; i < 11; ++i) eleven["k" + std::to_string(i)] = "v";
    struct Case {
        const char* name;
        CM::UpdateUserDataRequest request;
        const char* error;
        int code;
        // Names the request field that ErrorDetails must mention, or is null where the error code
        // itself says what is wrong and no field is checked. Keys are trimmed by the service, so
        // "a" and " a " are two entries in this map but collide there.
        const char* detail;
    } cases[] = {
        {"key starting with !", {{{"!secret", "x"}}, {}, "", {}}, "InvalidParams", 1000, "Data"},
        {"blank key", {{{"  ", "x"}}, {}, "", {}}, "InvalidParams", 1000, "Data"},
        {"unknown permission", {{{"a", "x"}}, {}, "Secret", {}}, "InvalidParams", 1000, "Permission"},
        {"same key twice after trimming", {{{"a", "1"}, {" a ", "2"}}, {}, "", {}}, "DuplicateKeys", 1509, nullptr},
        {"too many keys", {eleven, {}, "", {}}, "TooManyKeys", 1147, nullptr},
        {"long key", {{{std::string(129, 'k'), "x"}}, {}, "", {}}, "KeyLengthExceeded", 1145, nullptr},
        {"long value", {{{"a", std::string(100'001, 'v')}}, {}, "", {}}, "DataLengthExceeded", 1146, nullptr},
    };
    for (const auto& c : cases) {
        auto o = Await(queue, *client, &C::UpdateUserData, c.request);
        ExpectError(o, c.error, c.code, "UpdateUserData");
        if (c.detail) {
            EXPECT_TRUE(o.error->ErrorDetails.count(c.detail)) << c.name;
        }
    }
    // Still version 0 with every case refused: a bad update is turned down as a whole and does not
    // write part of its keys.
    EXPECT_EQ(Await(queue, *client, &C::GetUserData, CM::GetUserDataRequest{}).result->DataVersion, 0u);
}

// Permission belongs to the request and covers its keys together, so a private and a public key
// need two updates. The first leaves it unset, which is stored as Private.
TEST_P(TransportTest, OtherPlayersSeeOnlyPublicData) {
    CM::LoginResult owner = Login();
    CM::UpdateUserDataRequest priv;
    priv.Data = {{"Secret", "1"}};
    CM::UpdateUserDataRequest pub;
    pub.Data = {{"Shown", "2"}};
    pub.Permission = "Public";
    Await(queue, *client, &C::UpdateUserData, priv);
    Await(queue, *client, &C::UpdateUserData, pub);

    auto visitor = NewClient();
    Login(*visitor, "device-visitor");
    // Private records are dropped from the answer without any hint, so the visitor gets one record
    // and a successful call. A player id that does not exist is an error instead.
    CM::GetUserDataRequest peek;
    peek.PlayFabId = owner.PlayFabId;
    auto seen = Await(queue, *visitor, &C::GetUserData, peek);
    ASSERT_TRUE(seen.ok());
    ASSERT_EQ(seen.result->Data.size(), 1u);
    EXPECT_EQ(seen.result->Data["Shown"].Permission, "Public");
    peek.PlayFabId = "0000000000000000";
    ExpectError(Await(queue, *visitor, &C::GetUserData, peek), "AccountNotFound", 1001, "GetUserData");
}

TEST_P(TransportTest, StatisticsFollowEachStatisticsAggregation) {
    Login();
    // Sends one list of updates and waits for its answer, so the calls below reach the service
    // strictly one after the other, which the aggregation results depend on.
    auto update = [&](std::vector<CM::StatisticUpdate> list) {
        CM::UpdatePlayerStatisticsRequest r;
        r.Statistics = std::move(list);
        return Await(queue, *client, &C::UpdatePlayerStatistics, r);
    };
    EXPECT_TRUE(update({{"Followers", 10, {}}, {"HighScore", 50, {}}, {"Kills", 3, {}}, {"Other", -4, {}}}).ok());
    // The second round shows each rule: Followers keeps the last value (10, then 5, gives 5),
    // HighScore the largest (50 against 30 gives 50) and Kills the sum (3 + 4 gives 7). Other is
    // left out of this round and stays at -4, so negative values are allowed.
    EXPECT_TRUE(update({{"Followers", 5, {}}, {"HighScore", 30, {}}, {"Kills", 4, {}}}).ok());
    EXPECT_TRUE(update({}).ok());
    auto stats = Await(queue, *client, &C::GetPlayerStatistics, CM::GetPlayerStatisticsRequest{});
    ASSERT_TRUE(stats.ok());
    std::map<std::string, int32_t> values;
    for (const auto& s : stats.result->Statistics) values[s.StatisticName] = s.Value;
    EXPECT_EQ(values, (std::map<std::string, int32_t>{{"Followers", 5}, {"HighScore", 50}, {"Kills", 7}, {"Other", -4}}));

    CM::GetPlayerStatisticsRequest some;
    // A name the player has no value for is skipped without an error, so the answer can be shorter
    // than the list asked for.
    some.StatisticNames = std::vector<std::string>{"Kills", "Missing"};
    auto picked = Await(queue, *client, &C::GetPlayerStatistics, some);
    ASSERT_EQ(picked.result->Statistics.size(), 1u);
    EXPECT_EQ(picked.result->Statistics[0].StatisticName, "Kills");

    // The same name twice in one request is refused, since the outcome would otherwise depend on
    // the aggregation. A version that does not match the statistic's is refused too.
    ExpectError(update({{"Kills", 1, {}}, {"Kills", 2, {}}}), "DuplicateStatisticName", 1253, "UpdatePlayerStatistics");
    ExpectError(update({{"Kills", 1, 3u}}), "StatisticVersionInvalid", 1198, "UpdatePlayerStatistics");
    auto unnamed = update({{"", 1, {}}});
    ExpectError(unnamed, "InvalidParams", 1000, "UpdatePlayerStatistics");
    // The detail key holds the index of the faulty entry, so a caller with a long list can tell
    // which one was refused.
    EXPECT_TRUE(unnamed.error->ErrorDetails.count("Statistics[0].StatisticName"));
}

TEST_P(TransportTest, LeaderboardRanksByValueThenByTime) {
    Login();
    CM::UpdatePlayerStatisticsRequest r;
    r.Statistics = {{"Followers", 300, {}}};
    Await(queue, *client, &C::UpdatePlayerStatistics, r);
    CM::GetLeaderboardAroundPlayerRequest req;
    req.StatisticName = "Followers";
    auto board = Await(queue, *client, &C::GetLeaderboardAroundPlayer, req);
    ASSERT_TRUE(board.ok());
    const auto& e = board.result->Leaderboard;
    ASSERT_EQ(e.size(), 5u);
    // The two rivals at 300 reached it first; the player ties and ranks after them.
    std::vector<std::string> names;
    for (size_t i = 0; i < e.size(); ++i) {
        // Positions count from 0 and are consecutive, even for players whose values are equal.
        EXPECT_EQ(e[i].Position, static_cast<int32_t>(i));
        names.push_back(e[i].DisplayName);
    }
    // The empty name is the player, who has not set a display name yet. Rival Two and Rival Three
    // stand right before that entry because they hold the same 300 from an earlier time.
    EXPECT_EQ(names, (std::vector<std::string>{"Rival One", "Rival Two", "Rival Three", "", "Rival Four"}));
    EXPECT_EQ(e[3].PlayFabId, client->PlayFabId());
    EXPECT_EQ(e[3].StatValue, 300);

    // With room for one entry the window shrinks to the player alone, but Position is still the
    // place on the whole board, 3, and not the index within the answer.
    req.MaxResultsCount = 1;
    auto mine = Await(queue, *client, &C::GetLeaderboardAroundPlayer, req);
    ASSERT_EQ(mine.result->Leaderboard.size(), 1u);
    EXPECT_EQ(mine.result->Leaderboard[0].Position, 3);
    // A name given later shows on the board at once.
    ASSERT_TRUE(Await(queue, *client, &C::UpdateUserTitleDisplayName, CM::UpdateUserTitleDisplayNameRequest{"Runway Star"}).ok());
    EXPECT_EQ(Await(queue, *client, &C::GetLeaderboardAroundPlayer, req).result->Leaderboard[0].DisplayName, "Runway Star");

    // More than the service is willing to return is refused, not cut down to the limit.
    req.MaxResultsCount = 101;
    auto tooMany = Await(queue, *client, &C::GetLeaderboardAroundPlayer, req);
    ExpectError(tooMany, "InvalidParams", 1000, "GetLeaderboardAroundPlayer");
    EXPECT_TRUE(tooMany.error->ErrorDetails.count("MaxResultsCount"));

    // A player without the statistic sees the board from the top.
    auto newcomer = NewClient();
    Login(*newcomer, "device-newcomer");
    req.MaxResultsCount = 2;
    auto top = Await(queue, *newcomer, &C::GetLeaderboardAroundPlayer, req);
    ASSERT_EQ(top.result->Leaderboard.size(), 2u);
    EXPECT_EQ(top.result->Leaderboard[0].DisplayName, "Rival One");
    EXPECT_EQ(top.result->Leaderboard[0].Position, 0);

    // A statistic nobody has gives an empty board, not an error.
    req.StatisticName = "NobodyHasThis";
    EXPECT_TRUE(Await(queue, *client, &C::GetLeaderboardAroundPlayer, req).result->Leaderboard.empty());
}

// The player has 400 here, and the friend board lists the player along with friends found through
// a Facebook link. Before linking, asking for Facebook friends still succeeds and returns just the
// player.
TEST_P(TransportTest, FriendLeaderboardComesFromFacebookLinks) {
    Login();
    CM::UpdatePlayerStatisticsRequest r;
    r.Statistics = {{"Followers", 400, {}}};
    Await(queue, *client, &C::UpdatePlayerStatistics, r);
    CM::GetFriendLeaderboardAroundPlayerRequest req;
    req.StatisticName = "Followers";
    req.IncludeFacebookFriends = true;
    auto alone = Await(queue, *client, &C::GetFriendLeaderboardAroundPlayer, req);
    ASSERT_TRUE(alone.ok());
    ASSERT_EQ(alone.result->Leaderboard.size(), 1u);
    EXPECT_EQ(alone.result->Leaderboard[0].PlayFabId, client->PlayFabId());

    // The service looks up friends through the linked account, so the link has to exist before the
    // next request. The credential is used as the access token.
    CM::LinkFacebookAccountRequest link;
    link.AccessToken = Credential(*client, "Facebook", "main@example.com");
    ASSERT_TRUE(Await(queue, *client, &C::LinkFacebookAccount, link).ok());
    auto friends = Await(queue, *client, &C::GetFriendLeaderboardAroundPlayer, req);
    ASSERT_TRUE(friends.ok());
    // Rival One is everybody's friend; Rival Four's only friend is Rival Three.
    ASSERT_EQ(friends.result->Leaderboard.size(), 2u);
    EXPECT_EQ(friends.result->Leaderboard[0].DisplayName, "Rival One");
    // Positions are counted among the entries of the friend board, so Rival One is 0 and the
    // player 1. The rivals who are not friends are left out and leave no gaps.
    EXPECT_EQ(friends.result->Leaderboard[0].Position, 0);
    EXPECT_EQ(friends.result->Leaderboard[1].PlayFabId, client->PlayFabId());
    EXPECT_EQ(friends.result->Leaderboard[1].Position, 1);

    // Clearing the flag hides the friend again although the link still exists.
    req.IncludeFacebookFriends = false;
    EXPECT_EQ(Await(queue, *client, &C::GetFriendLeaderboardAroundPlayer, req).result->Leaderboard.size(), 1u);
    // The flag is unset so that the platform list alone decides. Naming Facebook anywhere in the
    // comma-separated list brings the friend back, while a platform the service does not know is
    // refused.
    req.IncludeFacebookFriends.reset();
    req.ExternalPlatformFriends = "Steam,Facebook";
    EXPECT_EQ(Await(queue, *client, &C::GetFriendLeaderboardAroundPlayer, req).result->Leaderboard.size(), 2u);
    req.ExternalPlatformFriends = "MySpace";
    ExpectError(Await(queue, *client, &C::GetFriendLeaderboardAroundPlayer, req), "InvalidParams", 1000,
                "GetFriendLeaderboardAroundPlayer");
}

TEST_P(TransportTest, VirtualCurrencyNeverGoesBelowZero) {
    Login();
    auto inv = Await(queue, *client, &C::GetUserInventory, CM::GetUserInventoryRequest{});
    ASSERT_TRUE(inv.ok());
    EXPECT_TRUE(inv.result->Inventory.empty());
    // A new account already holds 5 GM but no CZ. Later sums in this test and in the receipt test
    // start from these two numbers.
    EXPECT_EQ(inv.result->VirtualCurrency, (CM::BalanceMap{{"CZ", 0}, {"GM", 5}}));

    auto add = Await(queue, *client, &C::AddUserVirtualCurrency, CM::AddUserVirtualCurrencyRequest{"CZ", 100, {}});
    ASSERT_TRUE(add.ok());
    EXPECT_EQ(add.result->Balance, 100);
    EXPECT_EQ(add.result->BalanceChange, 100);
    EXPECT_EQ(add.result->VirtualCurrency, "CZ");
    EXPECT_EQ(add.result->PlayFabId, client->PlayFabId());
    // The request takes a positive amount, while BalanceChange carries the sign: 100 - 30 leaves
    // 70, with a change of -30.
    auto sub = Await(queue, *client, &C::SubtractUserVirtualCurrency, CM::SubtractUserVirtualCurrencyRequest{"CZ", 30, {}});
    EXPECT_EQ(sub.result->Balance, 70);
    EXPECT_EQ(sub.result->BalanceChange, -30);

    // 71 is one more than the 70 left. The whole call is refused and the balance stays as it was,
    // instead of dropping to zero.
    ExpectError(Await(queue, *client, &C::SubtractUserVirtualCurrency, CM::SubtractUserVirtualCurrencyRequest{"CZ", 71, {}}),
                "InsufficientFunds", 1059, "SubtractUserVirtualCurrency");
    EXPECT_EQ(Balance(*client, "CZ"), 70);
    ExpectError(Await(queue, *client, &C::AddUserVirtualCurrency, CM::AddUserVirtualCurrencyRequest{"XX", 1, {}}),
                "InvalidVirtualCurrency", 1051, "AddUserVirtualCurrency");
    // A negative amount is refused, so adding cannot be used as a way round the funds check of
    // subtracting.
    auto negative = Await(queue, *client, &C::AddUserVirtualCurrency, CM::AddUserVirtualCurrencyRequest{"CZ", -5, {}});
    ExpectError(negative, "InvalidParams", 1000, "AddUserVirtualCurrency");
    EXPECT_TRUE(negative.error->ErrorDetails.count("Amount"));
    // Balances stop at the 32-bit maximum.
    Await(queue, *client, &C::AddUserVirtualCurrency, CM::AddUserVirtualCurrencyRequest{"GM", 2'147'483'647, {}});
    // The account began with 5 GM, so 5 + 2,147,483,647 would overflow a 32-bit integer and turn
    // negative. The sum is held at the maximum instead.
    EXPECT_EQ(Balance(*client, "GM"), 2'147'483'647);
}

// The title bounds what one call may add: by default 100,000 (the test title lets GM take any amount).
TEST_P(TransportTest, OneCallAddsNoMoreThanTheTitleAllows) {
    Login();
    CM::AddUserVirtualCurrencyRequest r;
    r.VirtualCurrency = "CZ";
    r.Amount = 2'147'483'647;
    auto huge = Await(queue, *client, &C::AddUserVirtualCurrency, r);
    ExpectError(huge, "InvalidParams", 1000, "AddUserVirtualCurrency");
    // Asking for too much is an error that names the limit and the currency; nothing is credited,
    // as the balance at the end of this test confirms.
    EXPECT_EQ(huge.error->ErrorDetails.at("Amount"), std::vector<std::string>{"At most 100000 CZ may be added in one call."});
    // The limit itself is still allowed, so the bound is inclusive.
    r.Amount = 100'000;
    EXPECT_TRUE(Await(queue, *client, &C::AddUserVirtualCurrency, r).ok());
    EXPECT_EQ(Balance(*client, "CZ"), 100'000);
}

// Starts with 400 CZ and follows the balance through each purchase: 400 - 80 = 320, then - 100 =
// 220, then - 200 = 20. A refused purchase must leave it alone, so the order of the calls matters
// to the numbers checked.
TEST_P(TransportTest, PurchasesUseTheStorePriceElseTheCatalogs) {
    Login();
    Await(queue, *client, &C::AddUserVirtualCurrency, CM::AddUserVirtualCurrencyRequest{"CZ", 400, {}});
    // The price passed is the one the caller expects to pay, not the one that decides. The service
    // works out its own price and refuses the purchase with WrongPrice if the two differ. An empty
    // store means buying straight from the catalog.
    auto buy = [&](const char* item, const char* store, const char* currency, int32_t price) {
        CM::PurchaseItemRequest r;
        r.ItemId = item;
        r.StoreId = store;
        r.VirtualCurrency = currency;
        r.Price = price;
        return Await(queue, *client, &C::PurchaseItem, r);
    };
    auto hat = buy("CH_HD_Hat", "ClothingStore", "CZ", 80);
    // The streamed report is evaluated only if the assertion fails, and then error is set, so
    // reading it on this line is fine.
    ASSERT_TRUE(hat.ok()) << hat.error->GenerateErrorReport();
    ASSERT_EQ(hat.result->Items.size(), 1u);
    EXPECT_EQ(hat.result->Items[0].ItemId, "CH_HD_Hat");
    EXPECT_EQ(hat.result->Items[0].UnitPrice, 80u);
    EXPECT_EQ(hat.result->Items[0].UnitCurrency, "CZ");
    EXPECT_FALSE(hat.result->Items[0].ItemInstanceId.empty());
    EXPECT_EQ(Balance(*client, "CZ"), 320);

    // 100 is the right price in the catalog, but the request names a store that asks 80, and the
    // store's price wins.
    ExpectError(buy("CH_HD_Hat", "ClothingStore", "CZ", 100), "WrongPrice", 1053, "PurchaseItem");
    EXPECT_TRUE(buy("CH_HD_Hat", "", "CZ", 100).ok());    // catalog price without a store
    EXPECT_TRUE(buy("CH_TP_Top", "ClothingStore", "CZ", 200).ok());  // store lists it without a price
    EXPECT_EQ(Balance(*client, "CZ"), 20);
    // Now 20 CZ are left against a price of 200. The price given is correct, which is why the
    // answer is InsufficientFunds and not WrongPrice.
    ExpectError(buy("CH_TP_Top", "", "CZ", 200), "InsufficientFunds", 1059, "PurchaseItem");
    // GM is a currency of the title but the hat has no price in it, giving WrongVirtualCurrency.
    // XX further down is no currency at all, which is InvalidVirtualCurrency.
    ExpectError(buy("CH_HD_Hat", "ClothingStore", "GM", 80), "WrongVirtualCurrency", 1052, "PurchaseItem");
    ExpectError(buy("CH_XX_Missing", "", "CZ", 1), "ItemNotFound", 1047, "PurchaseItem");
    // The store lists just the hat and the top. Anything else bought through it is ItemNotFound,
    // and a fallback to the catalog applies to prices, not to items.
    ExpectError(buy("norm.item", "ClothingStore", "CZ", 50), "ItemNotFound", 1047, "PurchaseItem");
    ExpectError(buy("CH_HD_Hat", "NoStore", "CZ", 80), "StoreNotFound", 1221, "PurchaseItem");
    ExpectError(buy("CH_HD_Hat", "", "XX", 80), "InvalidVirtualCurrency", 1051, "PurchaseItem");

    auto inv = Await(queue, *client, &C::GetUserInventory, CM::GetUserInventoryRequest{});
    // The three successful purchases are listed in the order they were made. The hat appears
    // twice, since buying it again adds a second instance, and the refused calls added nothing.
    ASSERT_EQ(inv.result->Inventory.size(), 3u);
    EXPECT_EQ(inv.result->Inventory[0].ItemId, "CH_HD_Hat");
    EXPECT_EQ(inv.result->Inventory[2].ItemId, "CH_TP_Top");
    EXPECT_EQ(inv.result->VirtualCurrency.at("CZ"), 20);
}

TEST_P(TransportTest, PlayerEvents) {
    Login();
    CM::WriteClientPlayerEventRequest e;
    e.EventName = "player_won_level";
    // The body may mix text, whole numbers, booleans and fractions, and it may also be empty, as
    // the second call shows.
    e.Body = {{"mode", std::string("ONECITY")}, {"level", 3}, {"won", true}, {"ratio", 0.5}};
    auto ok = Await(queue, *client, &C::WritePlayerEvent, e);
    ASSERT_TRUE(ok.ok());
    EXPECT_FALSE(ok.result->EventId.empty());
    e.Body.clear();
    EXPECT_TRUE(Await(queue, *client, &C::WritePlayerEvent, e).ok());
    // Nothing but the name changes from the accepted call before it, so the refusal is down to the
    // space and the exclamation mark.
    e.EventName = "bad name!";
    auto bad = Await(queue, *client, &C::WritePlayerEvent, e);
    ExpectError(bad, "InvalidParams", 1000, "WritePlayerEvent");
    EXPECT_TRUE(bad.error->ErrorDetails.count("EventName"));
}

TEST_P(TransportTest, AccountInfoProfileNameAndEmail) {
    CM::LoginResult me = Login();
    auto info = Await(queue, *client, &C::GetAccountInfo, CM::GetAccountInfoRequest{});
    ASSERT_TRUE(info.ok() && info.result->AccountInfo);
    EXPECT_EQ(info.result->AccountInfo->PlayFabId, me.PlayFabId);
    // Unset optionals mean that nothing is linked yet. The link tests check these same fields
    // after linking and unlinking.
    EXPECT_FALSE(info.result->AccountInfo->GoogleInfo.has_value());
    EXPECT_FALSE(info.result->AccountInfo->FacebookInfo.has_value());
    ASSERT_TRUE(info.result->AccountInfo->TitleInfo);
    EXPECT_EQ(info.result->AccountInfo->TitleInfo->Origination, "Android");

    // Asks for the player's own profile by id. Leaving the id out, as after the rename below,
    // gives the same player.
    auto profile = Await(queue, *client, &C::GetPlayerProfile, CM::GetPlayerProfileRequest{me.PlayFabId});
    ASSERT_TRUE(profile.ok() && profile.result->PlayerProfile);
    EXPECT_EQ(profile.result->PlayerProfile->DisplayName, "");
    EXPECT_EQ(profile.result->PlayerProfile->PlayerId, me.PlayFabId);

    auto rename = Await(queue, *client, &C::UpdateUserTitleDisplayName, CM::UpdateUserTitleDisplayNameRequest{"Runway Star"});
    ASSERT_TRUE(rename.ok());
    EXPECT_EQ(rename.result->DisplayName, "Runway Star");
    EXPECT_EQ(Await(queue, *client, &C::GetPlayerProfile, CM::GetPlayerProfileRequest{}).result->PlayerProfile->DisplayName,
              "Runway Star");
    EXPECT_EQ(Await(queue, *client, &C::GetPlayerProfile, CM::GetPlayerProfileRequest{"AAAA000000000001"})
                  .result->PlayerProfile->DisplayName,
              "Rival One");
    ExpectError(Await(queue, *client, &C::GetPlayerProfile, CM::GetPlayerProfileRequest{"0000000000000000"}),
                "AccountNotFound", 1001, "GetPlayerProfile");

    // Names are compared without regard to case, so "rival one" collides with the seeded Rival
    // One.
    ExpectError(Await(queue, *client, &C::UpdateUserTitleDisplayName, CM::UpdateUserTitleDisplayNameRequest{"rival one"}),
                "NameNotAvailable", 1058, "UpdateUserTitleDisplayName");
    auto tooShort = Await(queue, *client, &C::UpdateUserTitleDisplayName, CM::UpdateUserTitleDisplayNameRequest{"ab"});
    ExpectError(tooShort, "InvalidParams", 1000, "UpdateUserTitleDisplayName");
    EXPECT_TRUE(tooShort.error->ErrorDetails.count("DisplayName"));

    EXPECT_TRUE(Await(queue, *client, &C::AddOrUpdateContactEmail, CM::AddOrUpdateContactEmailRequest{"star@example.com"}).ok());
    auto withMail = Await(queue, *client, &C::GetAccountInfo, CM::GetAccountInfoRequest{});
    ASSERT_TRUE(withMail.result->AccountInfo->PrivateInfo);
    EXPECT_EQ(withMail.result->AccountInfo->PrivateInfo->Email, "star@example.com");
    ExpectError(Await(queue, *client, &C::AddOrUpdateContactEmail, CM::AddOrUpdateContactEmailRequest{"not-an-address"}),
                "InvalidParams", 1000, "AddOrUpdateContactEmail");

    // Looks at a seeded rival, whose account has a Facebook link with a fixed id. The link is
    // visible to other players while PrivateInfo is withheld.
    CM::GetAccountInfoRequest rival;
    rival.PlayFabId = "AAAA000000000001";
    auto other = Await(queue, *client, &C::GetAccountInfo, rival);
    ASSERT_TRUE(other.ok() && other.result->AccountInfo);
    EXPECT_FALSE(other.result->AccountInfo->PrivateInfo.has_value());  // no personal data of others
    ASSERT_TRUE(other.result->AccountInfo->FacebookInfo.has_value());
    EXPECT_EQ(other.result->AccountInfo->FacebookInfo->FacebookId, "9001");
}

TEST_P(TransportTest, ForceLinkMovesALinkAndNoForceRefuses) {
    Login();
    auto second = NewClient();
    Login(*second, "device-second");
    // The request carries the force flag, and it is sent from both devices below: first to create
    // the link, later to move it.
    CM::LinkGoogleAccountRequest link{Credential(*client, "Google", "one@example.com"), true};
    ASSERT_TRUE(Await(queue, *client, &C::LinkGoogleAccount, link).ok());
    auto info = Await(queue, *client, &C::GetAccountInfo, CM::GetAccountInfoRequest{});
    ASSERT_TRUE(info.result->AccountInfo->GoogleInfo.has_value());
    EXPECT_FALSE(info.result->AccountInfo->GoogleInfo->GoogleId.empty());
    EXPECT_TRUE(Await(queue, *client, &C::LinkGoogleAccount, link).ok());  // linking again is fine

    // The same e-mail from the other device: the same Google account, already linked.
    CM::LinkGoogleAccountRequest noForce{Credential(*second, "Google", "One@Example.com"), std::nullopt};
    // The credential is issued from the e-mail with case ignored, so it stands for the account the
    // first player already holds. Without the force flag the service leaves that link where it is.
    ExpectError(Await(queue, *second, &C::LinkGoogleAccount, noForce), "LinkedAccountAlreadyClaimed", 1012,
                "LinkGoogleAccount");
    // With force the link moves instead of being copied: afterwards the first player has no Google
    // account and the second one does.
    ASSERT_TRUE(Await(queue, *second, &C::LinkGoogleAccount, link).ok());
    EXPECT_FALSE(Await(queue, *client, &C::GetAccountInfo, CM::GetAccountInfoRequest{}).result->AccountInfo->GoogleInfo);
    EXPECT_TRUE(Await(queue, *second, &C::GetAccountInfo, CM::GetAccountInfoRequest{}).result->AccountInfo->GoogleInfo);

    // The reverse conflict: this Google account is free, but the second player already has another
    // one. It has an error code of its own, so a caller can tell which side is taken.
    ExpectError(Await(queue, *second, &C::LinkGoogleAccount,
                      CM::LinkGoogleAccountRequest{Credential(*second, "Google", "two@example.com"), false}),
                "AccountAlreadyLinked", 1011, "LinkGoogleAccount");
    // The first player lost the link to the forced move above, so there is nothing left to unlink.
    // This also shows that the link was not put back by the refused call just before.
    ExpectError(Await(queue, *client, &C::UnlinkGoogleAccount, CM::UnlinkGoogleAccountRequest{}), "AccountNotLinked", 1014,
                "UnlinkGoogleAccount");
    EXPECT_TRUE(Await(queue, *second, &C::UnlinkGoogleAccount, CM::UnlinkGoogleAccountRequest{}).ok());
    ExpectError(Await(queue, *client, &C::LinkGoogleAccount, CM::LinkGoogleAccountRequest{"", true}), "InvalidParams",
                1000, "LinkGoogleAccount");

    // The same rules for Facebook: refused while another player holds the account, moved with
    // force, and gone from the first player afterwards.
    CM::LinkFacebookAccountRequest fb{Credential(*client, "Facebook", "one@example.com"), std::nullopt};
    ASSERT_TRUE(Await(queue, *client, &C::LinkFacebookAccount, fb).ok());
    auto withFb = Await(queue, *client, &C::GetAccountInfo, CM::GetAccountInfoRequest{});
    ASSERT_TRUE(withFb.result->AccountInfo->FacebookInfo.has_value());
    ExpectError(Await(queue, *second, &C::LinkFacebookAccount, fb), "LinkedAccountAlreadyClaimed", 1012,
                "LinkFacebookAccount");
    fb.ForceLink = true;
    EXPECT_TRUE(Await(queue, *second, &C::LinkFacebookAccount, fb).ok());
    ExpectError(Await(queue, *client, &C::UnlinkFacebookAccount, CM::UnlinkFacebookAccountRequest{}), "AccountNotLinked",
                1014, "UnlinkFacebookAccount");
    EXPECT_TRUE(Await(queue, *second, &C::UnlinkFacebookAccount, CM::UnlinkFacebookAccountRequest{}).ok());
}

TEST_P(TransportTest, DesktopSignInsAreIssuedToLoggedInPlayersAndMadeUpCodesLinkNothing) {
    // Before a login: nothing is issued.
    ExpectError(Await(queue, *client, &C::GetDesktopSignInCredential,
                      CM::GetDesktopSignInCredentialRequest{"Google", "Ada", "ada@example.com"}),
                "NotAuthenticated", 1074, "GetDesktopSignInCredential");
    Login();
    struct Case {
        const char* what;
        CM::GetDesktopSignInCredentialRequest request;
    };
    // Each case breaks one field and keeps the other two valid, so the refusal can be traced to
    // that field.
    for (const Case& c : {Case{"an unknown provider", {"MySpace", "Ada", "ada@example.com"}},
                          Case{"no name", {"Google", "", "ada@example.com"}},
                          Case{"not an e-mail address", {"Facebook", "Ada", "ada at example"}}}) {
        SCOPED_TRACE(c.what);
        ExpectError(Await(queue, *client, &C::GetDesktopSignInCredential, c.request), "InvalidParams", 1000,
                    "GetDesktopSignInCredential");
    }
    auto issued = Await(queue, *client, &C::GetDesktopSignInCredential,
                        CM::GetDesktopSignInCredentialRequest{"Facebook", "Ada", "Ada@Example.com"});
    ASSERT_TRUE(issued.ok());
    EXPECT_EQ(issued.result->Provider, "Facebook");
    // The service answers with the address in lower case, which is why two spellings of one
    // address end up at the same external account.
    EXPECT_EQ(issued.result->Email, "ada@example.com");
    EXPECT_EQ(issued.result->ExternalId.size(), 16u);

    // ForceLink is true in both calls, showing that force settles who holds a link but does not
    // let an unknown credential through.
    ExpectError(Await(queue, *client, &C::LinkGoogleAccount, CM::LinkGoogleAccountRequest{"made-up-code", true}),
                "InvalidGoogleToken", 1026, "LinkGoogleAccount");
    ExpectError(Await(queue, *client, &C::LinkFacebookAccount, CM::LinkFacebookAccountRequest{"made-up-token", true}),
                "InvalidFacebookToken", 1013, "LinkFacebookAccount");
    ASSERT_TRUE(Await(queue, *client, &C::LinkFacebookAccount, CM::LinkFacebookAccountRequest{issued.result->Credential, true}).ok());
    auto info = Await(queue, *client, &C::GetAccountInfo, CM::GetAccountInfoRequest{});
    ASSERT_TRUE(info.ok() && info.result->AccountInfo && info.result->AccountInfo->FacebookInfo);
    // The id and name on the account come from the credential the service issued, not from the
    // link request, which has no field set here for either of them.
    EXPECT_EQ(info.result->AccountInfo->FacebookInfo->FacebookId, issued.result->ExternalId);
    EXPECT_EQ(info.result->AccountInfo->FacebookInfo->FullName, "Ada");
}

// Follows the CZ balance through all steps: 0, then 500 from the small pack, then 1500 after the
// mixed one. The refusals at the end must leave it at 1500.
TEST_P(TransportTest, ReceiptsCreditTheirBundleOncePerOrder) {
    Login();
    auto small = Await(queue, *client, &C::ValidateGooglePlayPurchase, Receipt("GPA.1", "pack.small"));
    ASSERT_TRUE(small.ok()) << small.error->GenerateErrorReport();
    ASSERT_EQ(small.result->Fulfillments.size(), 1u);
    const auto& f = small.result->Fulfillments[0];
    ASSERT_EQ(f.FulfilledItems.size(), 1u);
    EXPECT_EQ(f.FulfilledItems[0].ItemId, "pack.small");
    // The request gave no price, so the recorded amount comes from the catalog. The mixed purchase
    // below sends its own currency and price, and the source is then recorded as Request.
    EXPECT_EQ(f.RecordedPriceSource, "Catalog");
    EXPECT_EQ(f.RecordedTransactionCurrency, "USD");
    EXPECT_EQ(f.RecordedTransactionTotal, 99u);
    EXPECT_EQ(Balance(*client, "CZ"), 500);

    // The receipt is built anew but has the same order id, and that is what makes it a repeat. The
    // balance stays at 500, so sending a receipt again after a lost answer credits nothing twice.
    ExpectError(Await(queue, *client, &C::ValidateGooglePlayPurchase, Receipt("GPA.1", "pack.small")), "ReceiptAlreadyUsed",
                1022, "ValidateGooglePlayPurchase");
    EXPECT_EQ(Balance(*client, "CZ"), 500);

    auto mixedReceipt = Receipt("GPA.2", "pack.mixed");
    // Currency and price are fields next to the receipt and not part of the signed text, so they
    // can be set after signing.
    mixedReceipt.CurrencyCode = "EUR";
    mixedReceipt.PurchasePrice = 189;
    auto mixed = Await(queue, *client, &C::ValidateGooglePlayPurchase, mixedReceipt);
    ASSERT_TRUE(mixed.ok());
    EXPECT_EQ(mixed.result->Fulfillments[0].RecordedPriceSource, "Request");
    EXPECT_EQ(mixed.result->Fulfillments[0].RecordedTransactionCurrency, "EUR");
    EXPECT_EQ(mixed.result->Fulfillments[0].RecordedTransactionTotal, 189u);
    const auto& items = mixed.result->Fulfillments[0].FulfilledItems;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].ItemId, "CH_FT_Free");
    // The pack comes first in the list, and the item it contained points back to it by instance
    // id.
    EXPECT_EQ(items[1].BundleParent, items[0].ItemInstanceId);
    // The bundle holds 1000 CZ and 3 GM: 500 + 1000 = 1500, and the 5 GM a new account starts with
    // become 8.
    EXPECT_EQ(Balance(*client, "CZ"), 1500);
    EXPECT_EQ(Balance(*client, "GM"), 8);

    auto forged = Receipt("GPA.3", "pack.small");
    // Being static, the second key pair is generated once and shared by both transport runs of
    // this test.
    static const auto otherStore = backend::crypto::GenerateRsaKeyPair();
    forged.Signature = backend::crypto::PrivateKey::FromPem(otherStore->privatePem)->SignBase64(forged.ReceiptJson);
    auto altered = Receipt("GPA.9", "pack.small");
    // Both product ids are 10 characters long, so the JSON stays well formed and the stale
    // signature is the one thing wrong with it.
    altered.ReceiptJson.replace(altered.ReceiptJson.find("pack.small"), 10, "pack.mixed");  // signed for another pack
    auto notJson = Receipt("GPA.4", "pack.small");
    notJson.ReceiptJson = "not json";
    // Signed again after the change so that the signature matches and the refusal must come from
    // reading the text. With the old signature the case would get the same code for the wrong
    // reason.
    notJson.Signature = backendtest::SignTestReceipt(notJson.ReceiptJson);
    // Every request uses an order id not credited before, so none of these can end as
    // ReceiptAlreadyUsed and hide the error it is meant to show.
    struct Case {
        const char* name;
        CM::ValidateGooglePlayPurchaseRequest request;
        const char* error;
        int code;
    } cases[] = {
        {"another store's signature", forged, "InvalidReceipt", 1021},
        {"altered after signing", altered, "InvalidReceipt", 1021},
        {"signed, not JSON", notJson, "InvalidReceipt", 1021},
        {"unknown product", Receipt("GPA.5", "coinz.tier.9"), "NoMatchingCatalogItemForReceipt", 1178},
        {"no real-money price", Receipt("GPA.6", "CH_HD_Hat"), "NoRealMoneyPriceForCatalogItem", 1180},
        {"cancelled", Receipt("GPA.7", "pack.small", 1), "ReceiptCancelled", 1023},
        {"pending", Receipt("GPA.8", "pack.small", 2), "InvalidPurchaseTransactionStatus", 1081},
    };
    for (const auto& c : cases)
        ExpectError(Await(queue, *client, &C::ValidateGooglePlayPurchase, c.request), c.error, c.code,
                    "ValidateGooglePlayPurchase");
    // None of the refused receipts credited anything; the pack.small and pack.mixed ones among
    // them would have raised the balance.
    EXPECT_EQ(Balance(*client, "CZ"), 1500);
}

TEST_P(TransportTest, PushRegistration) {
    Login();
    CM::AndroidDevicePushNotificationRegistrationRequest r;
    r.DeviceToken = "fcm-token-1";
    // Registering the same token again is accepted, so a game can send it at each start without
    // keeping track. An empty token is refused.
    EXPECT_TRUE(Await(queue, *client, &C::AndroidDevicePushNotificationRegistration, r).ok());
    EXPECT_TRUE(Await(queue, *client, &C::AndroidDevicePushNotificationRegistration, r).ok());  // again is fine
    r.DeviceToken.clear();
    ExpectError(Await(queue, *client, &C::AndroidDevicePushNotificationRegistration, r), "InvalidParams", 1000,
                "AndroidDevicePushNotificationRegistration");
}

// Runs every TEST_P once per transport. A further transport needs a value here, a branch in SetUp
// and NewClient, and a name of its own below.
INSTANTIATE_TEST_SUITE_P(Transports, TransportTest, ::testing::Values(Transport::Local, Transport::Http),
                         [](const ::testing::TestParamInfo<Transport>& info) {
                             // Gives the runs readable suffixes instead of 0 and 1, such as
                             // TitleData/InProcess. GoogleTest requires these names to be unique
                             // and made of letters, digits and underscores.
                             return info.param == Transport::Local ? std::string("InProcess") : std::string("Http");
                         });

}  // namespace
