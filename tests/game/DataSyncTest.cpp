// The player data that arrives after a login, on the real main scene with a scripted back-end:
// the per-key merge of stored data with the local save, statistics, names from linked
// accounts, the Coinz balance and the inventory, purchases.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/SocialSignIn.h"
#include "engine/storage/PreferenceStore.h"
#include "game/SaveGame.h"
#include "online/PlayFabWrappers.h"
#include "tests/online/WrapperTestSupport.h"
#include "tests/support/GameFixture.h"

using namespace wrappertest;
using nlohmann::json;

namespace {

constexpr const char* kLocalSave = "3/1/2024 12:00:00 PM";  // the device's LastSaved (UTC)
// Later than the local save by 20.5 hours, so a record with this time belongs to the server side
// of the merge.
constexpr const char* kNewer = "2024-03-02T08:30:00Z";
// The same instant as kLocalSave in the other notation. It makes a true tie only when both texts
// are read as UTC.
constexpr const char* kSame = "2024-03-01T12:00:00Z";
constexpr const char* kOlder = "2024-02-01T00:00:00Z";

// What the catalog holds in these tests: the default outfit and a few items to change into.
const char* kCatalog = R"({"Catalog":[
  {"ItemId":"CH_HD_Bob01"},{"ItemId":"CH_TP_Tank01_Ocean"},{"ItemId":"CH_BT_Jeans01"},{"ItemId":"CH_FT_Heels01"},
  {"ItemId":"CH_FC_Face01"},{"ItemId":"CH_HD_Hat01"},{"ItemId":"CH_HD_Ponytail01"},{"ItemId":"CH_TP_Tank01_Red"}]})";

// One stored key as the server returns it. Values are text even for numbers and flags, and each
// key carries its own update time, which is what lets the merge decide key by key.
struct Record {
    const char* key;
    const char* value;
    const char* lastUpdated;
};

std::string UserDataAnswer(const std::vector<Record>& records) {
    // Starting from an explicit object keeps "Data" an empty object, not null, when there are no
    // records. A key given twice would keep its last value.
    json data = json::object();
    for (const Record& r : records) data[r.key] = {{"Value", r.value}, {"LastUpdated", r.lastUpdated}};
    return Ok(json{{"Data", data}, {"DataVersion", 3}}.dump());
}

// The answers to the requests a login sends out, all quiet: no name, no links, no statistics,
// no items, no stored data.
void ScriptLoginBurst(ScriptedBackend& b) {
    b.Answer("GetPlayerProfile", Ok(R"({"PlayerProfile":{"PlayerId":"A1B2C3D4E5F60718"}})"));
    b.Answer("GetAccountInfo", Ok(R"({"AccountInfo":{"PlayFabId":"A1B2C3D4E5F60718","Created":"2024-01-01T00:00:00Z"}})"));
    b.Answer("GetTitleData", Ok(R"({"Data":{}})"));
    b.Answer("GetPlayerStatistics", Ok(R"({"Statistics":[]})"));
    b.Answer("GetCatalogItems", Ok(kCatalog));
    // A handler is used here because the reply has to name the store that was asked for; a fixed
    // answer could not serve several stores.
    b.Handle("GetStoreItems", [](const json& request) {
        WireReply reply;
        reply.httpStatus = 200;
        reply.body = Ok(json{{"StoreId", request.value("StoreId", "")}, {"Store", json::array()}}.dump());
        return reply;
    });
    // This answer sets the balance to 0 even where the device held 5, so a test that cares about
    // Coinz scripts its own inventory.
    b.Answer("GetUserInventory", Ok(R"({"Inventory":[],"VirtualCurrency":{"CZ":0}})"));
    b.Answer("GetUserData", UserDataAnswer({}));
    b.Answer("UpdateUserData", Ok(R"({"DataVersion":4})"));
    b.Answer("UpdatePlayerStatistics", Ok());
    b.Answer("UpdateUserTitleDisplayName", Ok(R"({"DisplayName":"x"})"));
    b.Answer("AddOrUpdateContactEmail", Ok());
    b.Answer("WritePlayerEvent", Ok(R"({"EventId":"e1"})"));
}

// The inventory answer saves the balance locally; tests of the merge's own saves go without it.
void NoInventory(ScriptedBackend& b) {
    // The first 500 goes into the error body, the last one is the HTTP status of the reply. An
    // inventory error leaves the local balance alone and causes no save.
    b.Answer("GetUserInventory", ErrorEnvelope(500, "InternalServerError", 1110, "inventory held back"), 500);
}

// A device that played before: progress saved at kLocalSave.
void PlayedBefore(eng::PreferenceStore& p) {
    p.SetString("LastSaved", kLocalSave);
    // Starting the game counts as one more opening, so the tests find 5 after the login, not 4.
    p.SetInt("GameOpenedCount", 4);
    p.SetInt("DidCharSelect", 1);
    // Followers and the World Tour best are kept as text, the other numbers and the flags as
    // integers; the checks must read each key with the matching getter.
    p.SetString("Followers", "800");
    p.SetString("WorldTourHighScore", "1200");
    p.SetInt("LastLocationCompleted", 3);
    p.SetInt("WorldTourUnlocked", 1);
    p.SetInt("Coins", 5);
}

// The main scene on a scripted back-end. `local` fills the preference store before the game
// starts, `script` changes the back-end's answers before the login.
struct SyncWorld {
    // Declared before fx and therefore destroyed after it: the fixture works on a raw pointer to
    // this store.
    std::unique_ptr<eng::PreferenceStore> prefs = eng::PreferenceStore::OpenInMemory();
    // Not owned here. The game holds the back-end, so this pointer is good only as long as fx
    // lives.
    ScriptedBackend* backend = nullptr;
    std::unique_ptr<GameFixture> fx;

    // Passing nullptr or an empty function for `local` gives a fresh install, with nothing in the
    // store. The factory below captures `this`, so a SyncWorld must stay where it was built.
    explicit SyncWorld(const std::function<void(eng::PreferenceStore&)>& local = PlayedBefore,
                       std::function<void(ScriptedBackend&)> script = {}) {
        // The store has to be filled before the fixture is built, since the game reads its save
        // while starting.
        if (local) local(*prefs);
        GameFixtureOptions options;
        options.preferences = prefs.get();
        options.makeBackend = [this, script = std::move(script)](eng::MainThreadQueue& q) {
            auto b = std::make_unique<ScriptedBackend>(q);
            // The quiet answers go in first, so that whatever `script` sets for the same call
            // replaces them.
            ScriptLoginBurst(*b);
            if (script) script(*b);
            // The raw pointer is taken before ownership moves to the caller; afterwards `b` is
            // empty.
            backend = b.get();
            return std::unique_ptr<BackendClient>(std::move(b));
        };
        fx = std::make_unique<GameFixture>(std::move(options));
    }

    GameController& gc() { return fx->gc(); }
    PlayFabWrappers& pf() { return *fx->main().playfab; }
    eng::LogCapture& log() { return fx->log(); }
    // The login, its answers, the stores the catalog asks for.
    void LogIn() {
        // Several frames are needed because the requests form a chain: the login, then its burst,
        // then the stores that follow from the catalog answer. A failed ASSERT here leaves only
        // LogIn, and the calling test runs on.
        fx->Step(8);
        ASSERT_TRUE(pf().IsLoggedIn()) << AllLines(log());
    }
    // Returns copies in the order of sending, so index 0 is the first request, and the result
    // outlives a later ClearCalls.
    std::vector<json> Sent(const std::string& call) const {
        std::vector<json> bodies;
        for (const auto& c : backend->CallsNamed(call)) bodies.push_back(c.body);
        return bodies;
    }
    // (name, value) of every statistic written.
    std::vector<std::pair<std::string, int>> StatisticsSent() const {
        // Flattens all requests into one list. Comparisons therefore check the order of the
        // statistics, but not how they were divided among requests.
        std::vector<std::pair<std::string, int>> out;
        for (const json& body : Sent("UpdatePlayerStatistics"))
            for (const json& s : body.at("Statistics")) out.emplace_back(s.at("StatisticName"), s.at("Value"));
        return out;
    }
    // Whether a local progress save ran (the test stores never hold this key before one).
    bool LocalSaveRan() const { return prefs->HasKey("LastCompletedLocation0"); }
};

// Only the key names matter here, so a set is returned and the order within the request plays no
// part.
std::set<std::string> Keys(const json& update) {
    std::set<std::string> keys;
    for (const auto& [key, value] : update.at("Data").items()) keys.insert(key);
    return keys;
}

// An upload of the local data is two requests, these progress keys first and the worn items
// second. The Coinz balance and the last location are in neither.
const std::set<std::string> kProgressKeys{"GameOpenedCount", "DidCharSelect", "GotLinkGoogleReward", "GotLinkFacebookReward",
                                          "Followers", "WorldTourHighScore", "WorldTourUnlocked"};
const std::set<std::string> kWearingKeys{"Wearing_FC", "Wearing_HD", "Wearing_TP", "Wearing_BT", "Wearing_FT"};

// ------------------------------------------------------------------------------- the merge

struct MergeCase {
    // The two flags say which sides the merge must write: localWrite for the device's store,
    // serverWrite for the pair of UpdateUserData requests. `check` then looks at what is special
    // to the case.
    const char* name;
    std::vector<Record> records;
    bool localWrite;
    bool serverWrite;
    std::function<void(SyncWorld&)> check;
};

// A record at least as new as LastSaved leads to a local save, an older one to an upload, and a
// mix to both. A key's own rule can still refuse the server's value, as with followers, where the
// larger number stays.
TEST(DataSyncMerge, EachKeyGoesToTheNewerSideAndTheSavesFollow) {
    const std::vector<MergeCase> cases = {
        {"server followers 500 newer than local 800: the larger stays, the device is rewritten",
         {{"Followers", "500", kNewer}}, true, false,
         [](SyncWorld& w) {
             // The record is newer but smaller, and max(500, 800) keeps 800. The save runs all the
             // same, because newness decides on it and not whether the value changed.
             EXPECT_EQ(w.gc().playerData.followers, 800);
             EXPECT_EQ(w.prefs->GetString("Followers"), "800");
             EXPECT_TRUE(w.log().Contains("Comparing key=Followers value=500 LastUpdatedOnServer=3/2/2024 8:30:00 AM "
                                          "LastUpdatedLocally=3/1/2024 12:00:00 PM"))
                 << AllLines(w.log());
         }},
        {"a newer WorldTourUnlocked False locks the World Tour again",
         {{"WorldTourUnlocked", "False", kNewer}}, true, false,
         [](SyncWorld& w) {
             EXPECT_FALSE(w.gc().playerData.worldTourUnlocked);
             // The default of 7 tells a stored 0 from a key that is missing.
             EXPECT_EQ(w.prefs->GetInt("WorldTourUnlocked", 7), 0);
         }},
        {"every server record older: nothing applied, the whole local set goes to the server",
         {{"Followers", "500", kOlder}, {"WorldTourUnlocked", "False", kOlder}, {"Wearing_HD", "CH_HD_Hat01", kOlder}}, false, true,
         [](SyncWorld& w) {
             EXPECT_EQ(w.gc().playerData.followers, 800);
             EXPECT_TRUE(w.gc().playerData.worldTourUnlocked);
             // PlayedBefore stores no worn items, so this is the default outfit, which the older
             // hat record must not replace.
             EXPECT_EQ(w.gc().playerData.wearing.at("HD"), "CH_HD_Bob01");
             const auto updates = w.Sent("UpdateUserData");
             // An ASSERT, because the lines below index both requests.
             ASSERT_EQ(updates.size(), 2u);
             EXPECT_EQ(Keys(updates[0]), kProgressKeys);
             // The upload holds the full progress set, not just the keys the server had. Numbers
             // and flags go out as text, with the flags spelled True and False.
             EXPECT_EQ(updates[0].at("Data"), json::parse(R"({"GameOpenedCount":"5","DidCharSelect":"True",
                 "GotLinkGoogleReward":"False","GotLinkFacebookReward":"False","Followers":"800",
                 "WorldTourHighScore":"1200","WorldTourUnlocked":"True"})"));
             EXPECT_EQ(Keys(updates[1]), kWearingKeys);
             EXPECT_EQ(updates[1].at("Data").at("Wearing_HD"), "CH_HD_Bob01");
         }},
        {"HasDeveloperMenu applies however old it is, in any letter case",
         {{"HasDeveloperMenu", "true", kOlder}}, false, false,
         [](SyncWorld& w) { EXPECT_TRUE(w.gc().playerData.hasDeveloperMenu); }},
        {"a tie goes to the server",
         {{"WorldTourHighScore", "5000", kSame}}, true, false,
         [](SyncWorld& w) { EXPECT_EQ(w.gc().playerData.bestWorldTourScore, 5000); }},
        {"newer and older keys together: both sides are written, with the merged values",
         {{"Followers", "900", kNewer}, {"GotLinkGoogleReward", "True", kOlder}}, true, true,
         [](SyncWorld& w) {
             EXPECT_EQ(w.gc().playerData.followers, 900);
             EXPECT_FALSE(w.gc().playerData.gotLinkGoogleReward);
             const auto updates = w.Sent("UpdateUserData");
             ASSERT_EQ(updates.size(), 2u);
             // The upload is built after all keys are merged: it carries the 900 just taken from
             // the server, not the 800 the device started with.
             EXPECT_EQ(updates[0].at("Data").at("Followers"), "900");
             EXPECT_EQ(updates[0].at("Data").at("GotLinkGoogleReward"), "False");
         }},
        {"values that do not read are skipped, the rest applies, the device's values repair the server",
         {{"Followers", "lots", kNewer}, {"WorldTourUnlocked", "maybe", kNewer}, {"GotLinkFacebookReward", "TRUE", kNewer}}, true, true,
         [](SyncWorld& w) {
             // Neither "lots" nor "maybe" reads as its type, so the device's 800 and True stay.
             // Although all three records are newer, the skipped ones also cause an upload, which
             // puts readable values back on the server.
             EXPECT_EQ(w.gc().playerData.followers, 800);
             EXPECT_TRUE(w.gc().playerData.worldTourUnlocked);
             EXPECT_TRUE(w.gc().playerData.gotLinkFacebookReward);
             EXPECT_TRUE(w.log().Contains("SyncPlayerData: Followers=lots is not a number; skipped"));
             EXPECT_TRUE(w.log().Contains("SyncPlayerData: WorldTourUnlocked=maybe is not True or False; skipped"));
             const auto updates = w.Sent("UpdateUserData");
             ASSERT_EQ(updates.size(), 2u);
             EXPECT_EQ(updates[0].at("Data").at("Followers"), "800");
             // "TRUE" is accepted in any letter case and goes back in the normal spelling.
             EXPECT_EQ(updates[0].at("Data").at("GotLinkFacebookReward"), "True");
         }},
        {"a newer worn item replaces the device's and is stored",
         {{"Wearing_TP", "CH_TP_Tank01_Red", kNewer}}, true, false,
         [](SyncWorld& w) {
             EXPECT_EQ(w.gc().playerData.wearing.at("TP"), "CH_TP_Tank01_Red");
             EXPECT_EQ(w.prefs->GetString("Wearing_TP"), "CH_TP_Tank01_Red");
         }},
        {"a newer worn item the catalog already said is gone is swapped for the default",
         {{"Wearing_FT", "CH_FT_Gone", kNewer}}, true, false,
         [](SyncWorld& w) {
             // CH_FT_Gone is not in kCatalog, so the default for that slot is worn in its place.
             EXPECT_EQ(w.gc().playerData.wearing.at("FT"), "CH_FT_Heels01");
             // An exact count, so a second swap for the same item would fail the case.
             EXPECT_EQ(w.log().Count("Did not find (CH_FT_Gone) swapping in (CH_FT_Heels01)"), 1);
         }},
        {"keys without a rule change nothing but still count as newer",
         {{"GameOpenedCount", "99", kNewer}, {"SomethingElse", "x", kNewer}}, true, false,
         [](SyncWorld& w) { EXPECT_EQ(w.fx->main().saveGame->gameOpened, 5); }},
    };

    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world and store, so one case's saves cannot decide the next. With
        // the inventory held back, a local save can come only from the merge.
        SyncWorld w(PlayedBefore, [&](ScriptedBackend& b) {
            NoInventory(b);
            b.Answer("GetUserData", UserDataAnswer(c.records));
        });
        w.LogIn();
        EXPECT_TRUE(w.log().Contains("SyncPlayerData"));
        EXPECT_EQ(w.LocalSaveRan(), c.localWrite);
        // The upload is either both requests, progress and worn items, or none.
        EXPECT_EQ(w.Sent("UpdateUserData").size(), c.serverWrite ? 2u : 0u);
        // The merge never moves the local save time.
        EXPECT_EQ(w.prefs->GetString("LastSaved"), kLocalSave);
        // The copy in memory must keep its time too, as well as the stored text.
        EXPECT_EQ(w.fx->main().saveGame->lastSaved, eng::DateTime(2024, 3, 1, 12, 0, 0));
        c.check(w);
    }
}

TEST(DataSyncMerge, AFreshInstallTakesEveryServerValue) {
    // Without a LastSaved there is nothing for the server's times to lose against, so even the
    // kOlder records apply.
    SyncWorld w(nullptr, [](ScriptedBackend& b) {
        b.Answer("GetUserData", UserDataAnswer({{"Followers", "640", kOlder},
                                                {"WorldTourHighScore", "90.5", kOlder},
                                                {"WorldTourUnlocked", "True", kOlder},
                                                {"GotLinkGoogleReward", "True", kOlder},
                                                {"Wearing_HD", "CH_HD_Ponytail01", kOlder}}));
    });
    w.LogIn();
    const PlayerData& pd = w.gc().playerData;
    EXPECT_EQ(pd.followers, 640);
    // The score is a double, and 90.5 has an exact binary form, so comparing with == is sound.
    EXPECT_EQ(pd.bestWorldTourScore, 90.5);
    EXPECT_TRUE(pd.worldTourUnlocked);
    EXPECT_TRUE(pd.gotLinkGoogleReward);
    EXPECT_EQ(pd.wearing.at("HD"), "CH_HD_Ponytail01");
    EXPECT_TRUE(w.LocalSaveRan());
    EXPECT_EQ(w.prefs->GetString("Wearing_HD"), "CH_HD_Ponytail01");
    // Storing the merged values does not invent a save time: the device has still made no save of
    // its own that could outrank the server.
    EXPECT_FALSE(w.prefs->HasKey("LastSaved"));
    EXPECT_TRUE(w.Sent("UpdateUserData").empty());
}

TEST(DataSyncMerge, AUserDataErrorIsLoggedAndNothingIsSaved) {
    SyncWorld w(PlayedBefore, [](ScriptedBackend& b) {
        NoInventory(b);
        b.Answer("GetUserData", ErrorEnvelope(400, "InvalidParams", 1000, "bad"), 400);
    });
    w.LogIn();
    // The log entry is the handler's name, a line break, then the path of the call and the
    // server's message.
    EXPECT_TRUE(w.log().Contains("OnGotUserDataError\n/Client/GetUserData: bad")) << AllLines(w.log());
    // An answer that failed is not an empty one: it must start neither a local save nor an upload
    // of the device's data.
    EXPECT_FALSE(w.LocalSaveRan());
    EXPECT_TRUE(w.Sent("UpdateUserData").empty());
    EXPECT_EQ(w.gc().playerData.followers, 800);
}

// --------------------------------------------------------------------------- statistics

struct StatsCase {
    // `statistics` is raw JSON put into the answer as it stands, so it must be a complete array.
    // An empty displayName means a player without a name.
    const char* name;
    const char* statistics;  // the answer's list
    bool playedBefore;       // else a fresh install
    const char* displayName;
    std::function<void(SyncWorld&)> check;
};

TEST(DataSyncStatistics, TheStatisticsAnswerIsMergedAndWrittenBack) {
    const std::vector<StatsCase> cases = {
        {"the server's last location wins even when it is behind; an unlocked World Tour stays",
         R"([{"StatisticName":"LastLocationCompleted","Value":1}])", true, "",
         [](SyncWorld& w) {
             // Unlike followers, this statistic is not merged by the larger value: the device's 3
             // goes back to 1. The World Tour flag is separate and is not taken away with it.
             EXPECT_EQ(w.gc().playerData.lastLocationCompleted, 1);
             EXPECT_TRUE(w.gc().playerData.worldTourUnlocked);
             EXPECT_FALSE(w.gc().dailiesEnabled);
         }},
        {"the last location PARIS unlocks the World Tour and the dailies",
         R"([{"StatisticName":"LastLocationCompleted","Value":3}])", false, "",
         [](SyncWorld& w) {
             EXPECT_EQ(w.gc().playerData.lastLocationCompleted, 3);
             // On a fresh install nothing was unlocked before, so both flags can only come from
             // the location that arrived.
             EXPECT_TRUE(w.gc().playerData.worldTourUnlocked);
             EXPECT_TRUE(w.gc().dailiesEnabled);
         }},
        {"a last location outside the locations is refused",
         R"([{"StatisticName":"LastLocationCompleted","Value":9}])", true, "",
         [](SyncWorld& w) {
             // A value out of range is dropped and the device's 3 stays.
             EXPECT_EQ(w.gc().playerData.lastLocationCompleted, 3);
             EXPECT_TRUE(w.log().ContainsPart("OnGotStatistics: LastLocationCompleted=9 is not a location"));
         }},
        {"followers and the World Tour best only grow",
         R"([{"StatisticName":"Followers","Value":900},{"StatisticName":"WorldTourHighScore","Value":1000}])", true, "",
         [](SyncWorld& w) {
             // Each statistic is compared by itself: 900 beats the local 800, while 1000 loses to
             // the local 1200.
             EXPECT_EQ(w.gc().playerData.followers, 900);
             EXPECT_EQ(w.gc().playerData.bestWorldTourScore, 1200);
             // No name, no leaderboard.
             EXPECT_EQ(w.StatisticsSent(), (std::vector<std::pair<std::string, int>>{{"LapsedNotifications", 0}}));
         }},
        {"lapsed notifications are logged and set back to zero",
         R"([{"StatisticName":"LapsedNotifications","Value":4}])", true, "",
         [](SyncWorld& w) {
             EXPECT_TRUE(w.log().Contains("Statistic LapsedNotifications=4"));
             EXPECT_EQ(w.gc().playerData.lapsedNotifications, 0);
         }},
        {"with a display name both leaderboard scores go out",
         R"([{"StatisticName":"Followers","Value":900}])", true, "Zoe",
         [](SyncWorld& w) {
             EXPECT_EQ(w.gc().playerData.displayName, "Zoe");
             // The reset goes out first, then the merged scores: followers from the server, the
             // World Tour best from the device.
             EXPECT_EQ(w.StatisticsSent(), (std::vector<std::pair<std::string, int>>{
                                               {"LapsedNotifications", 0}, {"Followers", 900}, {"WorldTourHighScore", 1200}}));
         }},
    };
    for (const StatsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty std::function gives both branches of the conditional one type, and SyncWorld
        // treats it as a fresh install.
        SyncWorld w(c.playedBefore ? PlayedBefore : std::function<void(eng::PreferenceStore&)>(), [&](ScriptedBackend& b) {
            b.Answer("GetPlayerStatistics", Ok(std::string(R"({"Statistics":)") + c.statistics + "}"));
            b.Answer("GetPlayerProfile", Ok(json{{"PlayerProfile", {{"PlayerId", "A1"}, {"DisplayName", c.displayName}}}}.dump()));
        });
        w.LogIn();
        // Written back after every answer, whether it held the statistic or not.
        const auto sent = w.StatisticsSent();
        // front() on an empty vector is undefined, so the case has to end here when nothing was
        // sent.
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), (std::pair<std::string, int>{"LapsedNotifications", 0}));
        c.check(w);
    }
}

// ------------------------------------------------------------------- names from linked accounts

TEST(DataSyncNames, AFacebookNameIsAdoptedAndPutsANamelessPlayerOnTheLeaderboards) {
    SyncWorld w;
    w.LogIn();
    // Drops the requests of the login, so the checks below count only what the Facebook answer
    // sets off.
    w.backend->ClearCalls();
    w.gc().OnGotFacebookInfo({{"id", "42"}, {"name", "Zoe"}, {"email", "zoe@example.com"}});
    EXPECT_EQ(w.gc().playerData.displayName, "Zoe");
    EXPECT_EQ(w.Sent("UpdateUserTitleDisplayName"), std::vector<json>{json::parse(R"({"DisplayName":"Zoe"})")});
    // Gaining a first name is what sends these scores, with the values PlayedBefore stored: until
    // now the player had no name and so no place on a leaderboard.
    EXPECT_EQ(w.StatisticsSent(), (std::vector<std::pair<std::string, int>>{{"Followers", 800}, {"WorldTourHighScore", 1200}}));
    EXPECT_EQ(w.Sent("AddOrUpdateContactEmail"), std::vector<json>{json::parse(R"({"EmailAddress":"zoe@example.com"})")});

    // The same name again changes nothing; another name is only renamed.
    w.backend->ClearCalls();
    w.gc().OnGotFacebookInfo({{"name", "Zoe"}});
    // With the same name and no email in the answer there is nothing to send, not even a repeat of
    // the scores.
    EXPECT_TRUE(w.backend->Calls().empty());
    w.gc().OnGotFacebookInfo({{"name", "Zed"}, {"name2", ""}});
    EXPECT_EQ(w.gc().playerData.displayName, "Zed");
    EXPECT_EQ(w.Sent("UpdateUserTitleDisplayName").size(), 1u);
    // The player already had a name, so a rename does not send the scores again.
    EXPECT_TRUE(w.StatisticsSent().empty());
    // An empty name is no name.
    w.gc().OnGotFacebookInfo({{"name", ""}});
    EXPECT_EQ(w.gc().playerData.displayName, "Zed");
}

TEST(DataSyncNames, TheGooglePlayNameAndEmailAreSentOnceEach) {
    SyncWorld w;
    w.LogIn();
    auto* playGames = dynamic_cast<eng::DesktopSocialSignIn*>(w.fx->runtime().services().socialSignIn);
    ASSERT_NE(playGames, nullptr);
    // These frames let the check for a Google Play name run while nobody is signed in; it has to
    // find nothing.
    w.fx->Step(5);
    w.backend->ClearCalls();
    EXPECT_TRUE(w.gc().playerData.displayName.empty());  // nobody signed in: nothing found

    playGames->SimulateAccount({"Gina", "gina@example.com", "SECRET-CODE"});
    // No callback is passed, so the name has to be picked up by the game's own check in the frames
    // that follow.
    playGames->Authenticate(nullptr);
    // Ten frames give the check several chances to send again; the one-element lists below demand
    // a single request each.
    w.fx->Step(10);
    EXPECT_EQ(w.gc().playerData.displayName, "Gina");
    EXPECT_EQ(w.Sent("UpdateUserTitleDisplayName"), std::vector<json>{json::parse(R"({"DisplayName":"Gina"})")});
    EXPECT_EQ(w.Sent("AddOrUpdateContactEmail"), std::vector<json>{json::parse(R"({"EmailAddress":"gina@example.com"})")});
    EXPECT_EQ(w.StatisticsSent().size(), 2u);

    // A later profile answer may take the name away; the check does not send it again.
    w.gc().OnGotPlayerProfile(PlayerProfileRecord{});
    w.fx->Step(5);
    // The calls were not cleared since the sign-in, so the 1 is that first request and the empty
    // profile added none.
    EXPECT_EQ(w.Sent("UpdateUserTitleDisplayName").size(), 1u);
}

TEST(DataSyncNames, TheProfileAndAccountInfoAreTakenAsTheyCome) {
    SyncWorld w(PlayedBefore, [](ScriptedBackend& b) {
        b.Answer("GetPlayerProfile", Ok(R"({"PlayerProfile":{"PlayerId":"A1","DisplayName":"Ann"}})"));
        b.Answer("GetAccountInfo", Ok(R"({"AccountInfo":{"PlayFabId":"A1","Created":"2024-01-01T00:00:00Z",
            "FacebookInfo":{"FacebookId":"f1"}}})"));
    });
    w.LogIn();
    EXPECT_EQ(w.gc().playerData.displayName, "Ann");
    // The account answer has a FacebookInfo part and no Google one; a link is read from the
    // presence of its part.
    EXPECT_FALSE(w.gc().playerData.hasGoogleLinked);
    EXPECT_TRUE(w.gc().playerData.hasFacebookLinked);
    EXPECT_TRUE(w.log().Contains("OnGotPlayerProfile"));
    EXPECT_TRUE(w.log().Contains("OnGotAccountInfo"));
}

// ------------------------------------------------------------------ Coinz, inventory, purchases

TEST(DataSyncCoinz, TheServerInventoryAndBalanceReplaceTheLocalOnesAndAreStored) {
    SyncWorld w(PlayedBefore, [](ScriptedBackend& b) {
        // The hat comes twice and a second currency is included: the item must end as one entry
        // with the value 1, and only CZ may set the balance.
        b.Answer("GetUserInventory", Ok(R"({"Inventory":[{"ItemId":"CH_HD_Hat01"},{"ItemId":"CH_HD_Hat01"}],
            "VirtualCurrency":{"CZ":70,"GM":3}})"));
    });
    w.LogIn();
    EXPECT_EQ(w.gc().playerData.coins, 70);
    ASSERT_TRUE(w.gc().playerData.inventory.has_value());
    EXPECT_EQ(*w.gc().playerData.inventory, (InventoryMap{{"CH_HD_Hat01", 1}}));
    EXPECT_EQ(w.prefs->GetInt("Coins"), 70);
    // Storing the balance leaves the save time alone. If it moved, the device's other data would
    // look newer than it is at the next merge.
    EXPECT_EQ(w.prefs->GetString("LastSaved"), kLocalSave);
    EXPECT_TRUE(w.Sent("UpdateUserData").empty());
}

TEST(DataSyncCoinz, AnInventoryErrorKeepsTheLocalCopies) {
    SyncWorld w(PlayedBefore, [](ScriptedBackend& b) {
        b.Answer("GetUserInventory", ErrorEnvelope(500, "InternalServerError", 1110, "down"), 500);
    });
    w.LogIn();
    EXPECT_TRUE(w.log().Contains("OnUserInventoryError\n/Client/GetUserInventory: down")) << AllLines(w.log());
    EXPECT_EQ(w.gc().playerData.coins, 5);
    // An unset inventory means that none has arrived, which differs from an empty one, where the
    // server said the player owns nothing.
    EXPECT_FALSE(w.gc().playerData.inventory.has_value());
}

TEST(DataSyncCoinz, ACurrencyResultSetsTheBalanceUnlessItFailed) {
    SyncWorld w;
    w.LogIn();
    w.backend->Answer("AddUserVirtualCurrency", Ok(R"({"Balance":12,"BalanceChange":12,"VirtualCurrency":"CZ"})"));
    // The game adds the Coinz before the server answers. The result then sets the balance to 12
    // and does not add another 12 to it.
    w.gc().playerData.coins = 12;  // raised locally first
    w.pf().AddVirtualCurrency("CZ", 12);
    w.fx->Step(2);
    EXPECT_EQ(w.gc().playerData.coins, 12);
    EXPECT_EQ(w.prefs->GetInt("Coins"), 12);
    EXPECT_EQ(w.prefs->GetString("LastSaved"), kLocalSave);

    // A failed grant: -1 leaves the optimistic local balance alone and saves nothing.
    w.backend->Answer("AddUserVirtualCurrency", ErrorEnvelope(400, "NotAllowed", 1089, "nope"), 400);
    w.gc().playerData.coins = 20;
    w.pf().AddVirtualCurrency("CZ", 8);
    w.fx->Step(2);
    EXPECT_EQ(w.gc().playerData.coins, 20);
    // Still the 12 of the last successful result: the 20 in memory was not confirmed, so it is not
    // stored.
    EXPECT_EQ(w.prefs->GetInt("Coins"), 12);
    // The currency code plays no part.
    w.gc().ModifyVirtualCurrencyResult("GM", 33);
    // Called directly with another currency code, the result still sets the Coinz balance to 33.
    EXPECT_EQ(w.gc().playerData.coins, 33);
}

TEST(DataSyncCoinz, APurchaseAsksForTheInventoryAgainAndAFailedOneDoesNot) {
    SyncWorld w;
    w.LogIn();
    w.backend->Answer("PurchaseItem", Ok(R"({"Items":[{"ItemId":"CH_HD_Hat01"}]})"));
    // Replaced after the login, so a balance of 20 and the hat can come only from a second
    // inventory request.
    w.backend->Answer("GetUserInventory", Ok(R"({"Inventory":[{"ItemId":"CH_HD_Hat01"}],"VirtualCurrency":{"CZ":20}})"));
    w.backend->ClearCalls();
    w.pf().PurchaseItem("CH_HD_Hat01", "ClothingStore", "CZ", 250);
    // Frames for two answers in a row, as the inventory is asked for only once the purchase has
    // succeeded.
    w.fx->Step(3);
    EXPECT_EQ(w.Sent("GetUserInventory").size(), 1u);
    EXPECT_EQ(w.gc().playerData.coins, 20);
    // value_or turns a missing inventory into an empty map, so the comparison fails cleanly and no
    // unset optional is read.
    EXPECT_EQ(w.gc().playerData.inventory.value_or(InventoryMap{}), (InventoryMap{{"CH_HD_Hat01", 1}}));

    w.backend->Answer("PurchaseItem", ErrorEnvelope(400, "InsufficientFunds", 1059, "Insufficient funds"), 400);
    w.backend->ClearCalls();
    w.pf().PurchaseItem("CH_HD_Ponytail01", "ClothingStore", "CZ", 150);
    w.fx->Step(3);
    EXPECT_TRUE(w.Sent("GetUserInventory").empty());
    // The price of 150 is not taken off locally: the balance after a purchase comes from the
    // inventory answer, and a failed purchase asks for none.
    EXPECT_EQ(w.gc().playerData.coins, 20);
}

TEST(DataSyncCoinz, UpdateFollowersAndTheWorldTourBestKeepTheLargerFiniteValue) {
    SyncWorld w;
    GameController& gc = w.gc();
    gc.playerData.followers = 10;
    gc.UpdateFollowers(5);
    EXPECT_EQ(gc.playerData.followers, 10);
    // Followers are a double, so a gain of half a follower counts as larger and is kept whole.
    gc.UpdateFollowers(10.5);
    EXPECT_EQ(gc.playerData.followers, 10.5);
    // Infinity is larger than any finite number and would win a plain comparison for good, so
    // being finite is a condition of its own. NaN compares false with everything and must not get
    // in either.
    gc.UpdateFollowers(std::numeric_limits<double>::infinity());
    gc.UpdateFollowers(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(gc.playerData.followers, 10.5);
    gc.playerData.bestWorldTourScore = 3;
    gc.UpdateWorldTourHighScore(2);
    EXPECT_EQ(gc.playerData.bestWorldTourScore, 3);
    gc.UpdateWorldTourHighScore(4);
    EXPECT_EQ(gc.playerData.bestWorldTourScore, 4);
}

}  // namespace
