// Writes the back-end may still owe the game: how they are stored and read back, which answers
// keep them, that a run playing offline keeps none, and how the next login sends them again
// before the player's data is read, so the server wins at login without being behind.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/storage/PreferenceStore.h"
#include "online/PlayFabWrappersOutbox.h"
#include "tests/online/WrapperTestSupport.h"

#ifdef CATWALK_HAS_GAME_FIXTURE
#include "game/SaveGame.h"
#include "scoring/FashionTrendController.h"
#include "tests/support/GameFixture.h"
#endif

using namespace wrappertest;
namespace CM = ClientModels;
using Kind = OutboxWrite::Kind;

namespace {

// ------------------------------------------------------------------ the stored records

OutboxWrite For(OutboxWrite w, const char* player = "P1") {
    // The write is taken by value, so this copy gets its owner and a fresh operation id on each
    // call. Its `id` stays unset here; `Keep()` fills that in once the store has a row for it.
    w.playerId = player;
    w.operationId = NewOperationId();
    return w;
}

// A kept write has to survive a restart as text, so each field must come back equal, including
// those its kind does not use: a statistic must read back with the same currency and amount it was
// built with.
TEST(WriteOutbox, EveryKindReadsBackAsItWasKept) {
    // The values sit at the edges of what the text must carry: an empty string as user data, and
    // the smallest 32-bit amount. That amount is written as -2147483647 - 1 because 2147483648
    // alone does not fit an int.
    const OutboxWrite cases[] = {
        For(OutboxWrite::Currency(Kind::AddCurrency, "CZ", 26)),
        For(OutboxWrite::Currency(Kind::SubtractCurrency, "CZ", -2147483647 - 1)),
        For(OutboxWrite::StatisticValue("LastLocationCompleted", 1)),
        For(OutboxWrite::UserData({{"Followers", "1664"}, {"WorldTourUnlocked", "True"}, {"Empty", ""}})),
    };
    for (const OutboxWrite& w : cases) {
        SCOPED_TRACE(ToText(w));
        auto back = OutboxWriteFromText(ToText(w));
        // The optional is dereferenced below, so a failed read has to end the test here.
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->kind, w.kind);
        EXPECT_EQ(back->operationId, w.operationId);
        EXPECT_EQ(back->playerId, "P1");
        EXPECT_EQ(back->currency, w.currency);
        EXPECT_EQ(back->amount, w.amount);
        EXPECT_EQ(back->statistic, w.statistic);
        EXPECT_EQ(back->value, w.value);
        EXPECT_EQ(back->data, w.data);
    }
    // `rfind(text, 0) == 0` means "starts with". The expected text stops just before the operation
    // id, which differs on every run.
    EXPECT_EQ(ToText(cases[0]).rfind(R"({"Amount":26,"Kind":"AddUserVirtualCurrency","OperationId":")", 0), 0u);
    // The operation id is how a repeated write is told from a new one, so two writes made in a row
    // must not share it.
    EXPECT_NE(NewOperationId(), NewOperationId());
}

TEST(WriteOutbox, TextThatIsNoWriteReadsAsNothing) {
    // Each JSON object after the first three entries has one defect: an unknown kind, an empty
    // operation id, no player, or an amount that is text, one above the 32-bit maximum
    // (2147483648), beyond the range of a double, or fractional. The last three lack a statistic's
    // value, hold a number as user data, or hold a list instead of an object.
    const char* cases[] = {
        "",
        "not json",
        "[]",
        R"({"Kind":"PurchaseItem","OperationId":"a","Player":"P"})",
        R"({"Kind":"AddUserVirtualCurrency","OperationId":"","Player":"P","VirtualCurrency":"CZ","Amount":1})",
        R"({"Kind":"AddUserVirtualCurrency","OperationId":"a","VirtualCurrency":"CZ","Amount":1})",
        R"({"Kind":"AddUserVirtualCurrency","OperationId":"a","Player":"P","VirtualCurrency":"CZ","Amount":"1"})",
        R"({"Kind":"AddUserVirtualCurrency","OperationId":"a","Player":"P","VirtualCurrency":"CZ","Amount":2147483648})",
        R"({"Kind":"AddUserVirtualCurrency","OperationId":"a","Player":"P","VirtualCurrency":"CZ","Amount":1e400})",
        R"({"Kind":"AddUserVirtualCurrency","OperationId":"a","Player":"P","VirtualCurrency":"CZ","Amount":1.5})",
        R"({"Kind":"UpdatePlayerStatistics","OperationId":"a","Player":"P","StatisticName":"F"})",
        R"({"Kind":"UpdateUserData","OperationId":"a","Player":"P","Data":{"k":5}})",
        R"({"Kind":"UpdateUserData","OperationId":"a","Player":"P","Data":["k"]})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(OutboxWriteFromText(text).has_value());
    }
}

// An unreadable row between two good ones must neither hide the later one nor stay behind to be
// met again on every read.
TEST(WriteOutbox, KeepsInOrderSettlesAndRemovesWhatItCannotRead) {
    eng::ScopedLogCapture log;
    auto store = eng::PreferenceStore::OpenInMemory();
    WriteOutbox outbox(store.get());
    OutboxWrite a = For(OutboxWrite::Currency(Kind::AddCurrency, "CZ", 5));
    OutboxWrite b = For(OutboxWrite::StatisticValue("Followers", 9));
    ASSERT_TRUE(outbox.Keep(a));
    // Written straight to the store's queue, past `Keep()`. It is valid JSON, but its Kind is a
    // number, so it gets through the parser and fails only as a write.
    store->AddQueued("{\"Kind\":5}");
    ASSERT_TRUE(outbox.Keep(b));
    // `Keep()` stores the row's id in the write it was given. Ids rise in the order of keeping,
    // and that order is also the order of sending.
    EXPECT_LT(a.id, b.id);
    EXPECT_TRUE(outbox.IsKept(a.id));

    const auto kept = outbox.Kept();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, a.id);
    EXPECT_EQ(kept[1].id, b.id);
    // Two, not three: the unreadable row has left the store, it is not merely skipped in the list.
    EXPECT_EQ(outbox.Count(), 2u);
    EXPECT_TRUE(log->ContainsPart("is not a write the game knows; removed"));
    outbox.Settle(a.id);
    // Settling an id that is already gone does nothing; in particular it must not take `b`, the
    // next row, with it.
    outbox.Settle(a.id);
    EXPECT_FALSE(outbox.IsKept(a.id));
    EXPECT_EQ(outbox.Count(), 1u);

    // Without a store nothing is kept, and nothing fails.
    WriteOutbox none(nullptr);
    OutboxWrite c = For(OutboxWrite::Currency(Kind::AddCurrency, "CZ", 1));
    // False tells the caller that this write has no second chance: it is sent once and not
    // repeated.
    EXPECT_FALSE(none.Keep(c));
    EXPECT_TRUE(none.Kept().empty());
}

// Statistics and user data set a value, so for one player and one key only the newest may be sent
// again. A currency write changes a balance by an amount, so dropping an older one would lose
// Coinz.
TEST(WriteOutbox, ALaterValueReplacesWhatAnOlderKeptWriteWouldSet) {
    auto store = eng::PreferenceStore::OpenInMemory();
    WriteOutbox outbox(store.get());
    // Of these six, the three writes kept below remove two rows and trim one. The statistic
    // replaces the first row; the data takes Followers out of the third and empties the fourth,
    // which then goes. That leaves 6 - 2 + 3 = 7 rows. The statistic named Followers stays,
    // because a user data key of the same name is a different value.
    std::vector<OutboxWrite> writes = {
        For(OutboxWrite::StatisticValue("LastLocationCompleted", 1)),
        For(OutboxWrite::StatisticValue("Followers", 500)),
        For(OutboxWrite::UserData({{"Followers", "500"}, {"DidCharSelect", "True"}})),
        For(OutboxWrite::UserData({{"Wearing_HD", "CH_HD_A"}})),
        For(OutboxWrite::Currency(Kind::AddCurrency, "CZ", 5)),
        For(OutboxWrite::StatisticValue("LastLocationCompleted", 1), "P2"),  // another account's
    };
    // The loop variable is a reference because `Keep()` writes the row id back into the element.
    for (OutboxWrite& w : writes) ASSERT_TRUE(outbox.Keep(w));
    OutboxWrite statistic = For(OutboxWrite::StatisticValue("LastLocationCompleted", 2));
    OutboxWrite data = For(OutboxWrite::UserData({{"Followers", "600"}, {"Wearing_HD", "CH_HD_B"}}));
    OutboxWrite coinz = For(OutboxWrite::Currency(Kind::AddCurrency, "CZ", 5));
    ASSERT_TRUE(outbox.Keep(statistic));
    ASSERT_TRUE(outbox.Keep(data));
    ASSERT_TRUE(outbox.Keep(coinz));

    const auto kept = outbox.Kept();
    std::vector<std::string> got;
    for (const OutboxWrite& w : kept) {
        // Each row becomes one line with only the fields its kind uses, so the whole outbox, order
        // included, is compared at once. `data` is sorted by key, which puts Followers before
        // Wearing_HD.
        std::string line = std::string(CallName(w.kind)) + " " + w.playerId;
        if (w.kind == Kind::Statistic) line += " " + w.statistic + "=" + std::to_string(w.value);
        for (const auto& [k, v] : w.data) line += " " + k + "=" + v;
        if (!w.currency.empty()) line += " " + std::to_string(w.amount);
        got.push_back(line);
    }
    EXPECT_EQ(got, (std::vector<std::string>{
                       "UpdatePlayerStatistics P1 Followers=500",
                       "UpdateUserData P1 DidCharSelect=True",  // its Followers went to the newer write
                       "AddUserVirtualCurrency P1 5",           // Coinz add up: both stay
                       "UpdatePlayerStatistics P2 LastLocationCompleted=1",
                       "UpdatePlayerStatistics P1 LastLocationCompleted=2",
                       "UpdateUserData P1 Followers=600 Wearing_HD=CH_HD_B",
                       "AddUserVirtualCurrency P1 5",
                   }));
    EXPECT_EQ(kept[1].operationId, writes[2].operationId);  // trimmed, under its own id still
}

TEST(WriteOutbox, KeepsNoMoreThanItsLimit) {
    eng::ScopedLogCapture log;
    auto store = eng::PreferenceStore::OpenInMemory();
    WriteOutbox outbox(store.get());
    // Currency writes are used to fill the outbox because they do not replace each other. The same
    // number of writes to one statistic would leave a single row.
    for (size_t i = 0; i < WriteOutbox::kMaxKept; ++i) {
        OutboxWrite w = For(OutboxWrite::Currency(Kind::AddCurrency, "CZ", 1));
        ASSERT_TRUE(outbox.Keep(w));
    }
    OutboxWrite more = For(OutboxWrite::Currency(Kind::AddCurrency, "CZ", 1));
    // A full outbox turns the new write away instead of dropping an older one; the id left at 0
    // shows that it has no row.
    EXPECT_FALSE(outbox.Keep(more));
    EXPECT_EQ(more.id, 0);
    EXPECT_EQ(outbox.Count(), WriteOutbox::kMaxKept);
    EXPECT_TRUE(log->Contains("PlayFabWrappers.Outbox: 1000 writes are kept already; AddUserVirtualCurrency is sent once "
                              "and lost if it fails"));
}

TEST(WriteOutbox, OnlyAnswersThatMayNotHaveBeenCarriedOutAreWorthSendingAgain) {
    struct Case {
        const char* error;
        int http;
        bool again;
    };
    // The HTTP status decides most cases: 5xx, 408, 429 and 401 are worth another try, 400 is a
    // final refusal. Status 0 is not enough by itself, since ConnectionError and NotAuthenticated
    // both carry it and need opposite answers.
    const Case cases[] = {
        {"ConnectionError", 0, true},     // no answer: refused connection, time-out, the game ended
        {"ServiceUnavailable", 503, true},
        {"InternalServerError", 500, true},
        {"ServiceUnavailable", 502, true},
        {"APIClientRequestRateLimitExceeded", 429, true},
        {"InvalidSessionTicket", 401, true},  // the session ran out during a long run
        {"ServiceUnavailable", 408, true},
        {"InvalidParams", 400, false},
        {"InsufficientFunds", 400, false},
        {"DuplicateOperationId", 400, false},
        {"JsonParseError", 200, false},  // carried out; only its answer did not read
        {"NotAuthenticated", 0, false},  // refused by the client before any request
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Only the error name and the HTTP status are filled in, so the decision has to rest on
        // these two.
        CM::BackendError e;
        e.Error = c.error;
        e.HttpCode = c.http;
        EXPECT_EQ(WorthSendingAgain(e), c.again);
    }
}

// ------------------------------------------------------------------ the wrapper

// The local back-end behind a switch: up it answers; down nothing reaches it; "lost" it carries
// the call out but the answer never arrives. The test keeps the switch and the call list.
class FlakyBackend : public WireBackendClient {
public:
    // To the client `AnswerLost` is as much a failure as `Down`, yet the service has already
    // changed its data. This is the case that makes a blind repeat count twice, and the reason
    // operation ids are needed.
    enum class Mode { Up, Down, AnswerLost };
    struct Line {
        Mode mode = Mode::Up;
        std::vector<ScriptedBackend::Call> calls;
    };

    // The service and the line are held by reference, so a test declares both before the rig that
    // owns this client. They then outlast it and can serve a second client, as a server outlasts a
    // restart of the game.
    FlakyBackend(eng::MainThreadQueue& queue, backend::Service& service, Line& line)
        : WireBackendClient(queue), service_(service), line_(line) {}

protected:
    void Exchange(const std::string& call, std::string body, const std::string& ticket, Completion done) override {
        // Recorded before the mode is looked at, so calls that never reach the service are listed
        // too. With exceptions switched off, a body that is not JSON becomes a discarded value
        // instead of throwing.
        line_.calls.push_back({call, nlohmann::json::parse(body, nullptr, false)});
        WireReply reply;
        // The mode is read as each request goes out, so a test can change it between two calls
        // without stepping in between.
        if (line_.mode == Mode::Down) {
            reply.failure = "Connection refused";
        } else {
            backend::Response answer = service_.Handle(call, body, ticket);
            reply.httpStatus = answer.status;
            reply.body = std::move(answer.body);
            // `Handle()` has run by now, so the change is made. The whole reply is replaced,
            // status and body included, leaving the client no sign of it.
            if (line_.mode == Mode::AnswerLost) reply = WireReply{0, "", "Connection reset by peer", false};
        }
        done(std::move(reply));
    }

private:
    backend::Service& service_;
    Line& line_;
};

MakeBackend Flaky(backend::Service& service, FlakyBackend::Line& line) {
    // The factory keeps references, not copies: `service` and `line` must still exist when the rig
    // calls it, and for as long as the client it makes is in use.
    return [&service, &line](eng::MainThreadQueue& q) { return std::make_unique<FlakyBackend>(q, service, line); };
}

std::vector<std::string> Names(const std::vector<ScriptedBackend::Call>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.name);
    return out;
}

std::string OperationId(const ScriptedBackend::Call& call) {
    // A call with no tags, or with tags but no id, gives an empty string. It then fails a
    // comparison with a kept id instead of throwing.
    return call.body.contains("CustomTags") ? call.body["CustomTags"].value("OperationId", "") : "";
}

struct OutboxRig : WrapperRig {
    explicit OutboxRig(eng::PreferenceStore& store, const MakeBackend& make = Scripted(), std::filesystem::path dir = {})
        : WrapperRig(make, std::move(dir)) {
        // The store is borrowed by address, so it has to outlive the rig; the tests declare it
        // first. The wrapper reaches it from here on, before any login is made.
        services.preferences = &store;
    }
};

TEST(WrapperOutbox, AWriteIsKeptUntilAnAnswerSettlesIt) {
    eng::ScopedLogCapture log;
    auto store = eng::PreferenceStore::OpenInMemory();
    OutboxRig rig(*store);
    ASSERT_TRUE(rig.Login());
    // Four writes meet four different ends: no connection, a 503, a 400 refusal and a success.
    // Only the first two leave it open whether the back-end acted, so only those may remain.
    ScriptedBackend& backend = rig.scripted();
    backend.Unreachable("AddUserVirtualCurrency");
    backend.Answer("UpdatePlayerStatistics", ErrorEnvelope(503, "ServiceUnavailable", 1123, "busy"), 503);
    backend.Answer("UpdateUserData", ErrorEnvelope(400, "InvalidParams", 1000, "bad"), 400);
    backend.Answer("SubtractUserVirtualCurrency", Ok(R"({"Balance":1,"VirtualCurrency":"CZ"})"));
    // The login's own calls are cleared so that call number i below belongs to kept write number
    // i.
    backend.ClearCalls();
    // Holding the answers back makes the time between sending and settling visible. Without it
    // there would be no sure moment at which all four writes are still open.
    backend.Hold(true);

    rig.pf->AddVirtualCurrency("CZ", 26);
    rig.pf->UpdateStatisticInt("LastLocationCompleted", 1);
    rig.pf->DoUpdateUserData({{"Followers", "1664"}});
    rig.pf->SubtractVirtualCurrency("CZ", 4);
    // Kept from the moment they are handed over, each under the id its request carries.
    const auto kept = WriteOutbox(store.get()).Kept();
    ASSERT_EQ(kept.size(), 4u);
    ASSERT_EQ(backend.Calls().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // The id in the request must be the stored one: a later repeat is recognised only if the
        // back-end sees the same id both times.
        EXPECT_EQ(OperationId(backend.Calls()[i]), kept[i].operationId);
        EXPECT_EQ(kept[i].playerId, kAccountId);
    }

    backend.ReleaseAll();
    rig.Step();
    // This is a new `WriteOutbox` over the same store. What it finds shows that the state lives in
    // the store and not in the object that kept it.
    const auto left = WriteOutbox(store.get()).Kept();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].kind, Kind::AddCurrency);
    EXPECT_EQ(left[1].kind, Kind::Statistic);
    EXPECT_TRUE(log->Contains("PlayFabWrappers.Outbox: /Client/AddUserVirtualCurrency may not have been carried out "
                              "(ConnectionError: Could not reach the back-end: Connection refused); kept, to be sent "
                              "again after the next login"))
        << AllLines(*log);
    EXPECT_TRUE(log->ContainsPart("PlayFabWrappers.Outbox: /Client/UpdatePlayerStatistics may not have been carried out"));
    EXPECT_EQ(log->Count("OnUpdateUserDataError"), 1);  // refused: reported as before, and not kept
}

TEST(WrapperOutbox, PlayingOfflineFromTheStartKeepsNothing) {
    eng::ScopedLogCapture log;
    auto store = eng::PreferenceStore::OpenInMemory();
    OutboxRig rig(*store);
    rig.ConnectController();
    // The login itself finds no back-end, so no account is known for this run, and a write made
    // now would have no owner to be kept under.
    rig.scripted().Unreachable("LoginWithAndroidDeviceID");
    rig.Login();
    ASSERT_FALSE(rig.pf->IsLoggedIn());
    rig.scripted().ClearCalls();
    rig.pf->AddVirtualCurrency("CZ", 26);
    rig.pf->SubtractVirtualCurrency("CZ", 4);
    rig.pf->UpdateStatisticInt("LastLocationCompleted", 1);
    rig.pf->UpdateLeaderboardScore("Followers", 50);
    rig.pf->DoUpdateUserData({{"Followers", "50"}});
    rig.Step(2);
    EXPECT_EQ(store->QueuedCount(), 0u);
    EXPECT_TRUE(rig.scripted().Calls().empty());  // the client refuses the Coinz calls itself
    // Five calls but three messages: the two Coinz calls go on to the client, while the statistic,
    // the score and the user data are stopped in the wrapper.
    EXPECT_EQ(log->Count("Not logged into PlayFab, aborting..."), 3);
    // One popup for the whole run, although five writes were turned away.
    ASSERT_EQ(rig.Popups().size(), 1u);
    EXPECT_EQ(rig.Popups()[0].first, "Offline");
    EXPECT_EQ(rig.Popups()[0].second,
              "You are playing offline. You can earn Followers and achieve High Scores but will not be able to gain or "
              "spend Coinz.");
}

// A value saved while nobody is logged in is not kept, but it is newer than what an earlier run
// kept for the same key; sent again at the next login, that older value would be stamped anew
// and win the merge.
TEST(WrapperOutbox, AValueSavedOfflineOutdatesTheKeptValueOfItsKey) {
    auto store = eng::PreferenceStore::OpenInMemory();
    // Both rows belong to `kAccountId`, the account the scripted back-end logs in, unlike the
    // default "P1" used for the plain outbox tests.
    OutboxWrite older = For(OutboxWrite::UserData({{"WorldTourUnlocked", "False"}, {"Followers", "5"}}), kAccountId);
    OutboxWrite wearing = For(OutboxWrite::UserData({{"Wearing_HD", "CH_HD_A"}}), kAccountId);
    ASSERT_TRUE(WriteOutbox(store.get()).Keep(older));
    ASSERT_TRUE(WriteOutbox(store.get()).Keep(wearing));
    OutboxRig rig(*store);
    rig.scripted().Unreachable("LoginWithAndroidDeviceID");
    rig.Login();
    rig.pf->DoUpdateUserData({{"WorldTourUnlocked", "True"}, {"Wearing_HD", "CH_HD_B"}});
    const auto kept = WriteOutbox(store.get()).Kept();
    // The offline save names two keys. WorldTourUnlocked is cut from the first row, leaving
    // Followers=5 under its old operation id; Wearing_HD was all the second row held, so that row
    // goes. The new values add no row, which makes one in total.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].data, (std::map<std::string, std::string>{{"Followers", "5"}}));
    EXPECT_EQ(kept[0].operationId, older.operationId);
}

TEST(WrapperOutbox, TheNextLoginSendsKeptWritesFirstInOrderAndOnce) {
    eng::ScopedLogCapture log;
    backendtest::TempDir dir;
    // A file is needed here, since the store is closed and opened again below to play the part of
    // a restart.
    auto store = eng::PreferenceStore::Open(dir.File("preferences.db"));
    auto service = SeededService();
    FlakyBackend::Line line;
    auto balance = [&](OutboxRig& rig) {
        // -1 is no real balance here. It stays when the success callback does not run, so the
        // result also tells whether the back-end answered.
        int32_t cz = -1;
        rig.backend->GetUserInventory({}, [&](const CM::GetUserInventoryResult& r) { cz = r.VirtualCurrency.at("CZ"); },
                                      nullptr);
        rig.Step();
        return cz;
    };
    int32_t start = 0;
    {
        // The inner scope is the first run of the game; leaving it destroys the rig before the
        // store it borrows is replaced.
        OutboxRig rig(*store, Flaky(*service, line), dir.path());
        ASSERT_TRUE(rig.Login());
        start = balance(rig);
        // The service adds these 10 Coinz now, but the wrapper sees a lost connection and keeps
        // the write. The next 5 never arrive at all. Both look alike in the outbox, and only the
        // operation id tells them apart later.
        line.mode = FlakyBackend::Mode::AnswerLost;  // carried out, answer lost
        rig.pf->AddVirtualCurrency("CZ", 10);
        line.mode = FlakyBackend::Mode::Down;
        rig.pf->AddVirtualCurrency("CZ", 5);
        rig.pf->UpdateStatisticInt("LastLocationCompleted", 1);
        rig.pf->DoUpdateUserData({{"Followers", "900"}});
        rig.Step(2);
        ASSERT_EQ(store->QueuedCount(), 4u);
        ASSERT_EQ(balance(rig), -1);  // the back-end is down
    }
    // A write kept for another account (the device was linked elsewhere) is not sent to this one.
    {
        // With 1000 Coinz, a write delivered to the wrong account would show plainly in the
        // balance checked below.
        OutboxWrite stray = For(OutboxWrite::Currency(Kind::AddCurrency, "CZ", 1000), "SOMEONE-ELSE");
        ASSERT_TRUE(WriteOutbox(store.get()).Keep(stray));
    }
    // The new store is opened before the old one is closed, because the right-hand side runs
    // first. No rig points at the old store any more.
    store = eng::PreferenceStore::Open(dir.File("preferences.db"));  // the next start

    line.mode = FlakyBackend::Mode::Up;
    line.calls.clear();
    OutboxRig rig(*store, Flaky(*service, line), dir.path());
    std::vector<std::string> sentBeforeTheLoginWasReported;
    // The names are copied when the event fires. `line.calls` goes on growing as the player's data
    // is read, so looking at it afterwards would not show what came before the report.
    rig.pf->onLoginSuccess.Subscribe([&](bool, const std::string&, const std::optional<eng::DateTime>&) {
        sentBeforeTheLoginWasReported = Names(line.calls);
    });
    ASSERT_TRUE(rig.Login());
    // The login comes first, since the writes need its session, and then the four writes in the
    // order they were kept. No read of the player's data may appear among them.
    EXPECT_EQ(sentBeforeTheLoginWasReported,
              (std::vector<std::string>{"LoginWithAndroidDeviceID", "AddUserVirtualCurrency", "AddUserVirtualCurrency",
                                        "UpdatePlayerStatistics", "UpdateUserData"}));
    EXPECT_EQ(store->QueuedCount(), 0u);
    // The balance was already start + 10 on the server. The repeat of the 10 is recognised by its
    // id, and the 5 is added: start + 15. Counting the repeat would give start + 25, and the other
    // account's write 1000 more.
    EXPECT_EQ(balance(rig), start + 15);  // the 10 that had arrived counted once
    EXPECT_TRUE(log->Contains("PlayFabWrappers.Outbox: sending 4 kept writes again before the player's data is read"));
    EXPECT_TRUE(log->Contains("PlayFabWrappers.Outbox: a kept AddUserVirtualCurrency belongs to another account; dropped"));
    EXPECT_EQ(log->Count("PlayFabWrappers.Outbox: kept AddUserVirtualCurrency had reached the back-end before; settled"), 1);
    EXPECT_EQ(log->Count("PlayFabWrappers.Outbox: kept AddUserVirtualCurrency delivered"), 1);
    EXPECT_EQ(log->Count("PlayFabWrappers.Outbox: kept UpdatePlayerStatistics delivered"), 1);
    EXPECT_EQ(log->Count("PlayFabWrappers.Outbox: kept UpdateUserData delivered"), 1);
    // The start value differs from the expected 1, so the check below passes only if the server's
    // statistic was really read.
    int32_t stat = -1;
    std::string followers;
    rig.backend->GetPlayerStatistics({}, [&](const CM::GetPlayerStatisticsResult& r) {
        for (const auto& s : r.Statistics)
            if (s.StatisticName == "LastLocationCompleted") stat = s.Value;
    }, nullptr);
    rig.backend->GetUserData({}, [&](const CM::GetUserDataResult& r) { followers = r.Data.at("Followers").Value; }, nullptr);
    rig.Step();
    EXPECT_EQ(stat, 1);
    EXPECT_EQ(followers, "900");
}

TEST(WrapperOutbox, AWriteThatGetsNoAnswerAgainWaitsWithTheRestForTheNextLogin) {
    eng::ScopedLogCapture log;
    auto store = eng::PreferenceStore::OpenInMemory();
    for (int i = 0; i < 3; ++i) {
        // The amounts 1, 2 and 3 serve as names, so the end of the test can tell which writes are
        // left.
        OutboxWrite w = For(OutboxWrite::Currency(Kind::AddCurrency, "CZ", 1 + i), kAccountId);
        ASSERT_TRUE(WriteOutbox(store.get()).Keep(w));
    }
    OutboxRig rig(*store);
    int answers = 0;
    rig.scripted().Handle("AddUserVirtualCurrency", [&](const nlohmann::json&) {
        WireReply reply;
        // The first write is refused for good and dropped, and sending goes on. The second meets a
        // 503, which ends the round, as the third would most likely fare no better and must not
        // overtake it.
        if (answers++ == 0) {
            reply.httpStatus = 400;
            reply.body = ErrorEnvelope(400, "InvalidVirtualCurrency", 1051, "no such currency");
        } else {
            reply.httpStatus = 503;
            reply.body = ErrorEnvelope(503, "ServiceUnavailable", 1123, "down for maintenance");
        }
        return reply;
    });
    bool reported = false;
    rig.pf->onLoginSuccess.Subscribe([&](bool, const std::string&, const std::optional<eng::DateTime>&) { reported = true; });
    ASSERT_TRUE(rig.Login());
    // Failing to empty the outbox must not hold up the login: the player still gets in.
    EXPECT_TRUE(reported);
    EXPECT_EQ(answers, 2);  // the third is not tried after the second failed
    EXPECT_TRUE(log->Contains("PlayFabWrappers.Outbox: kept AddUserVirtualCurrency refused (InvalidVirtualCurrency: no such "
                              "currency); dropped"));
    EXPECT_TRUE(log->Contains("PlayFabWrappers.Outbox: kept AddUserVirtualCurrency got no answer again (ServiceUnavailable: "
                              "down for maintenance); it and the 1 after it stay kept for the next login"));
    const auto left = WriteOutbox(store.get()).Kept();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].amount, 2);
    EXPECT_EQ(left[1].amount, 3);
}

#ifdef CATWALK_HAS_GAME_FIXTURE

std::unique_ptr<backend::Service> ContentService() {
    // Uses the content from the source tree in place of the small test seed, because the whole
    // game needs real catalog and store data to finish starting up.
    backend::ServiceSettings s;
    s.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content/backend";
    return std::make_unique<backend::Service>(s);
}

// The save and the write it sends to the server are stored in one transaction.
TEST(MainSceneOutbox, ASaveAndTheServerWriteItKeepsAreStoredTogetherOrNotAtAll) {
    eng::ScopedLogCapture log;
    auto service = ContentService();
    auto store = eng::PreferenceStore::OpenInMemory();
    GameFixtureOptions options;
    options.preferences = store.get();
    options.makeBackend = Local(*service);
    GameFixture game(options);
    GameController& gc = game.gc();
    ASSERT_TRUE(game.StepUntil([&] { return gc.catalogContents.has_value() && !gc.playerData.accountID.empty(); }, 600));
    // Start-up sends writes of its own; these frames let their answers settle, so that the count
    // below starts from zero.
    game.Step(10);
    ASSERT_EQ(store->QueuedCount(), 0u);

    gc.playerData.followers = 4321;
    gc.saveGame->Save(true, true, true);
    ASSERT_EQ(store->QueuedCount(), 1u);  // until its answer comes
    EXPECT_EQ(store->GetString("Followers"), "4321");
    const auto kept = WriteOutbox(store.get()).Kept();
    EXPECT_EQ(kept[0].data.at("Followers"), "4321");
    // The answer is handled on a later frame, not inside `Save()`, which is why the row could
    // still be seen above.
    game.Step(2);
    EXPECT_EQ(store->QueuedCount(), 0u);

    // A save that cannot be stored keeps nothing of what it sent.
    gc.playerData.followers = 5000;
    // One byte over the store's limit makes the local save fail, and the transaction must then
    // take the kept server write back with it.
    gc.ftCont->savedTrends = std::string(eng::PreferenceStore::kMaxValueBytes + 1, 'x');
    gc.saveGame->Save(true, true, true);
    EXPECT_TRUE(log->Contains("SaveGame.Save: the local save failed; the previous save is kept"));
    EXPECT_EQ(store->GetString("Followers"), "4321");
    // No frame has run since the save, so the zero cannot come from an answer that settled the
    // write. The row was never stored.
    EXPECT_EQ(store->QueuedCount(), 0u);
}

// The fault as it was measured: logged in, then the back-end stops answering while the player
// completes Los Angeles and earns 1,664 Coinz; at the next start the server's older balance and
// LastLocationCompleted would win the merge.
TEST(MainSceneOutbox, ProgressMadeWhileTheBackEndFailedIsOnTheServerBeforeTheNextLoginReadsIt) {
    eng::ScopedLogCapture log;
    backendtest::TempDir dir;
    // The device, the service and the folder are declared outside both sessions, so the second
    // start logs in to the same account on the same server.
    eng::Device device(dir.path());
    auto service = ContentService();
    ASSERT_TRUE(service->IsReady());
    FlakyBackend::Line line;
    auto startUpDone = [](GameController& gc) { return gc.catalogContents.has_value() && !gc.playerData.accountID.empty(); };
    int32_t coinsBefore = 0;
    {
        auto store = eng::PreferenceStore::Open(dir.File("preferences.db"));
        GameFixtureOptions options;
        options.preferences = store.get();
        options.device = &device;
        options.makeBackend = Flaky(*service, line);
        GameFixture game(options);
        GameController& gc = game.gc();
        ASSERT_TRUE(game.StepUntil([&] { return startUpDone(gc); }, 600)) << AllLines(*log);
        game.Step(10);
        // The server knows London as the last location completed.
        gc.playerData.lastLocationCompleted = 0;
        // This has to reach the server before the connection goes down. It gives the server an
        // older value, 0, that could wrongly win against the 1 reached offline.
        gc.playfab->UpdateStatisticInt(GameController::LAST_LOCATION_COMPLETED, 0);
        game.Step(2);
        // Read after start-up has settled, so the sum expected later holds only the 1664 Coinz
        // earned from here on.
        coinsBefore = gc.playerData.coins;

        line.mode = FlakyBackend::Mode::Down;
        gc.gameMode = GameController::GameMode::ONECITY;
        gc.curLocation = GameController::Locations::LOSANGELES;
        gc.AddCoins(1664);
        gc.DoCompletedLocation(true);
        game.Step(5);
        // Play goes on while the back-end is down: the local progress and balance move at once.
        EXPECT_EQ(gc.playerData.lastLocationCompleted, 1);
        EXPECT_EQ(gc.playerData.coins, coinsBefore + 1664);
    }

    line.mode = FlakyBackend::Mode::Up;
    auto store = eng::PreferenceStore::Open(dir.File("preferences.db"));
    // At least three, because the save and the finished location may send further writes; the
    // exact number is not the point.
    ASSERT_GE(store->QueuedCount(), 3u);  // the Coinz, the statistic and the saved progress
    GameFixtureOptions options;
    options.preferences = store.get();
    options.device = &device;
    options.makeBackend = Flaky(*service, line);
    GameFixture game(options);
    GameController& gc = game.gc();
    // The balance is part of the condition because it comes with a later answer than the account
    // does.
    ASSERT_TRUE(game.StepUntil([&] { return startUpDone(gc) && gc.playerData.coins == coinsBefore + 1664; }, 600))
        << "coins " << gc.playerData.coins << "\n" << AllLines(*log);
    // More frames, then the same checks again: an answer arriving late with an older balance or
    // location would undo the progress only now.
    game.Step(30);
    EXPECT_EQ(gc.playerData.coins, coinsBefore + 1664);
    EXPECT_EQ(gc.playerData.lastLocationCompleted, 1);
    EXPECT_EQ(store->QueuedCount(), 0u);
    EXPECT_FALSE(log->ContainsPart("OnLoginFailure"));
}

#endif

}  // namespace
