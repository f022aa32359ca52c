// The wire conversion itself, through a transport that answers from a script.

#include <gtest/gtest.h>

#include <deque>

#include "online/BackendCodec.h"
#include "tests/online/ClientTestSupport.h"

namespace CM = ClientModels;
using backendtest::Await;
using C = BackendClient;

namespace {

// Replaces the transport under WireBackendClient: each exchange is recorded in `sent` and answered
// with the oldest entry of `replies`. Tests queue a reply before they make the call, and sent[i]
// belongs to the i-th call.
class ScriptedClient : public WireBackendClient {
public:
    using WireBackendClient::WireBackendClient;
    struct Sent {
        std::string call, body, ticket;
    };
    std::vector<Sent> sent;
    std::deque<WireReply> replies;

    void Reply(long status, std::string body) {
        WireReply r;
        r.httpStatus = status;
        r.body = std::move(body);
        replies.push_back(std::move(r));
    }

protected:
    void Exchange(const std::string& call, std::string body, const std::string& ticket, Completion done) override {
        sent.push_back({call, body, ticket});
        WireReply r = replies.empty() ? WireReply{} : std::move(replies.front());
        if (!replies.empty()) replies.pop_front();
        // A call that no reply was queued for becomes a transport failure with a readable text, so
        // a test with too few replies ends in an error outcome and does not wait for the time
        // limit.
        if (r.httpStatus == 0 && r.failure.empty()) r.failure = "no scripted reply";
        // The completion runs before Exchange returns, so no second thread takes part in these
        // tests.
        done(std::move(r));
    }
};

// The whole text is compared, so the expected strings also fix the order of the keys, which is
// alphabetical and not the order in which the fields are set.
TEST(BackendCodec, EncodesOnlyTheFieldsThatAreSet) {
    CM::LoginWithAndroidDeviceIDRequest login;
    login.TitleId = "CATWALK";
    login.AndroidDeviceId = "d";
    EXPECT_EQ(BackendCodec::Encode(login), R"({"AndroidDeviceId":"d","TitleId":"CATWALK"})");
    login.CreateAccount = true;
    login.OS = "Linux";
    EXPECT_EQ(BackendCodec::Encode(login), R"({"AndroidDeviceId":"d","CreateAccount":true,"OS":"Linux","TitleId":"CATWALK"})");

    // An unset optional list disappears from the body, while the Data and Body maps further down
    // are written as {} even when they are empty.
    EXPECT_EQ(BackendCodec::Encode(CM::GetTitleDataRequest{}), "{}");
    CM::GetTitleDataRequest keys;
    keys.Keys = std::vector<std::string>{"TitleDataVersion"};
    EXPECT_EQ(BackendCodec::Encode(keys), R"({"Keys":["TitleDataVersion"]})");
    EXPECT_EQ(BackendCodec::Encode(CM::UpdateUserDataRequest{}), R"({"Data":{}})");

    CM::WriteClientPlayerEventRequest event;
    event.EventName = "player_started_level";
    EXPECT_EQ(BackendCodec::Encode(event), R"({"Body":{},"EventName":"player_started_level"})");
    // Each value keeps its JSON type: the text is quoted, 2 stays a whole number, 1.5 a fraction
    // and false a boolean. The keys go in as mode, level, tutorial, speed and come out sorted as
    // level, mode, speed, tutorial.
    event.Body = {{"mode", std::string("ONECITY")}, {"level", 2}, {"tutorial", false}, {"speed", 1.5}};
    EXPECT_EQ(BackendCodec::Encode(event),
              R"({"Body":{"level":2,"mode":"ONECITY","speed":1.5,"tutorial":false},"EventName":"player_started_level"})");

    CM::UpdatePlayerStatisticsRequest stats;
    // The empty third member of the entry leaves no key behind in the JSON.
    stats.Statistics = {{"Followers", 99, {}}};
    EXPECT_EQ(BackendCodec::Encode(stats), R"({"Statistics":[{"StatisticName":"Followers","Value":99}]})");
    // The operation id of a write travels in CustomTags.
    stats.CustomTags = {{"OperationId", "op-1"}};
    EXPECT_EQ(BackendCodec::Encode(stats),
              R"({"CustomTags":{"OperationId":"op-1"},"Statistics":[{"StatisticName":"Followers","Value":99}]})");
    // Filled in by position as currency, amount and tags, so reordering the members of the request
    // struct would break these lines.
    CM::AddUserVirtualCurrencyRequest add{"CZ", 5, {{"OperationId", "op-2"}}};
    EXPECT_EQ(BackendCodec::Encode(add), R"({"Amount":5,"CustomTags":{"OperationId":"op-2"},"VirtualCurrency":"CZ"})");
    CM::SubtractUserVirtualCurrencyRequest subtract{"CZ", 4, {{"OperationId", "op-3"}}};
    EXPECT_EQ(BackendCodec::Encode(subtract), R"({"Amount":4,"CustomTags":{"OperationId":"op-3"},"VirtualCurrency":"CZ"})");
    CM::UpdateUserDataRequest data;
    data.Data = {{"k", "v"}};
    data.CustomTags = {{"OperationId", "op-4"}};
    EXPECT_EQ(BackendCodec::Encode(data), R"({"CustomTags":{"OperationId":"op-4"},"Data":{"k":"v"}})");
    CM::GetFriendLeaderboardAroundPlayerRequest friends;
    friends.StatisticName = "Followers";
    friends.IncludeFacebookFriends = true;
    friends.MaxResultsCount = 20;
    EXPECT_EQ(BackendCodec::Encode(friends),
              R"({"IncludeFacebookFriends":true,"MaxResultsCount":20,"StatisticName":"Followers"})");
}

TEST(BackendCodec, LogTextsCarryNoSecrets) {
    CM::LoginResult login;
    login.SessionTicket = "PLAYER-SECRETTICKET";
    login.PlayFabId = "ABCDEF0123456789";
    login.NewlyCreated = true;
    // Both the session ticket and the entity token contain the word SECRET, so the single search
    // below covers the two of them. The ids must stay readable in the log text.
    login.EntityToken = CM::EntityTokenResponse{"ENTITY-SECRET", std::nullopt, CM::EntityKey{"E1", "title_player_account"}};
    std::string text = BackendCodec::ToLogText(login);
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    EXPECT_NE(text.find("ABCDEF0123456789"), std::string::npos);
    EXPECT_NE(text.find("title_player_account"), std::string::npos);
    EXPECT_NE(text.find("***"), std::string::npos);

    // The Nested list checks that redaction reaches objects inside arrays, and CurrencyCode that
    // ordinary fields survive it.
    std::string request = R"({"ReceiptJson":"{\"purchaseToken\":\"tok\"}","Signature":"sig","CurrencyCode":"USD",)"
                          R"("Nested":[{"ServerAuthCode":"code","AccessToken":"fb"}],"DeviceToken":"push"})";
    std::string redacted = BackendCodec::RedactSecrets(request);
    for (const char* secret : {"tok", "sig", "code", "fb", "push"})
        EXPECT_EQ(redacted.find(std::string("\"") + secret + "\""), std::string::npos) << secret << " in " << redacted;
    EXPECT_NE(redacted.find("USD"), std::string::npos);
    // Text that does not parse cannot be redacted field by field, so it is replaced whole by its
    // length: 13 characters of name, the equals sign and 3 of value make 17.
    EXPECT_EQ(BackendCodec::RedactSecrets("SessionTicket=abc"), "(17 bytes that are not JSON)");
}

TEST(BackendCodec, ErrorReportHasOneLinePerDetailMessage) {
    CM::BackendError e;
    e.ApiEndpoint = "/Client/UpdateUserData";
    e.ErrorMessage = "Invalid input parameters";
    e.ErrorDetails = {{"Data", {"too long", "bad key"}}, {"Permission", {"unknown", "missing"}}};
    std::string report = e.GenerateErrorReport();
    EXPECT_EQ(report,
              "/Client/UpdateUserData: Invalid input parameters\nData: too long\nData: bad key\n"
              "Permission: unknown\nPermission: missing");
    // One heading line and two fields with two messages each give five lines, hence four line
    // breaks and none at the end.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 4);
}

TEST(WireBackendClient, DecodesTimesDefaultsAndLenientErrorDetails) {
    eng::MainThreadQueue queue;
    ScriptedClient client(queue);
    // The extra Unknown record must not upset the decoding: fields that the result type does not
    // have are skipped.
    client.Reply(200, R"({"code":200,"status":"OK","data":{"SessionTicket":"T","PlayFabId":"P","NewlyCreated":false,)"
                      R"("LastLoginTime":"2024-05-01T12:34:56.789Z","Unknown":{"x":1}}})");
    CM::LoginWithAndroidDeviceIDRequest login;
    login.TitleId = "CATWALK";
    auto o = Await(queue, client, &C::LoginWithAndroidDeviceID, login);
    ASSERT_TRUE(o.ok());
    ASSERT_TRUE(o.result->LastLoginTime);
    // Ticks are steps of 100 nanoseconds counted from the start of year 1. The time of day alone,
    // 12:34:56.789, is 45,296.789 seconds or 452,967,890,000 ticks, so a lost millisecond part
    // would show here.
    EXPECT_EQ(o.result->LastLoginTime->Ticks(), 638'501'636'967'890'000LL);
    EXPECT_TRUE(client.IsClientLoggedIn());
    // The login itself goes out with an empty ticket, because the session only starts with its
    // answer.
    EXPECT_EQ(client.sent[0].ticket, "");

    // A result without a data record reads as an empty answer; the ticket now travels.
    client.Reply(200, R"({"code":200,"status":"OK"})");
    EXPECT_TRUE(Await(queue, client, &C::UnlinkGoogleAccount, CM::UnlinkGoogleAccountRequest{}).ok());
    EXPECT_EQ(client.sent[1].ticket, "T");

    // The detail for Keys is a bare string where a list of messages is usual; it is read as a list
    // with one entry.
    client.Reply(400, R"({"code":400,"error":"InvalidParams","errorCode":1000,"errorMessage":"m","errorDetails":{"Keys":"one"}})");
    auto e = Await(queue, client, &C::GetTitleData, CM::GetTitleDataRequest{});
    ASSERT_TRUE(e.error);
    EXPECT_EQ(e.error->ErrorDetails["Keys"], std::vector<std::string>{"one"});

    // The HTTP status and the envelope both report success, yet one unreadable time deep in the
    // data turns the whole answer into an error.
    client.Reply(200, R"({"code":200,"status":"OK","data":{"Data":{"k":{"Value":"v","LastUpdated":"not a time"}}}})");
    auto bad = Await(queue, client, &C::GetUserData, CM::GetUserDataRequest{});
    backendtest::ExpectError(bad, "JsonParseError", 3, "GetUserData");

    // Times an offset carries past year 1 or year 9999 fit no date-time: the answer is unreadable.
    for (const char* when : {"0001-01-01T00:00:00+01:00", "9999-12-31T23:30:00-01:00"}) {
        SCOPED_TRACE(when);
        // In UTC the first time is 23:00 on the day before year 1 begins, and the second is 00:30
        // on the first day of year 10000.
        client.Reply(200, std::string(R"({"code":200,"status":"OK","data":{"Data":{"k":{"Value":"v","LastUpdated":")") +
                              when + R"("}}}})");
        backendtest::ExpectError(Await(queue, client, &C::GetUserData, CM::GetUserDataRequest{}), "JsonParseError", 3,
                                 "GetUserData");
    }

    // 3,000,000,000 is above 2,147,483,647, the largest signed 32-bit number, so the balance is
    // refused and not wrapped to a negative one.
    client.Reply(200, R"({"code":200,"status":"OK","data":{"Balance":3000000000}})");
    backendtest::ExpectError(Await(queue, client, &C::AddUserVirtualCurrency, CM::AddUserVirtualCurrencyRequest{"CZ", 1, {}}),
                             "JsonParseError", 3, "AddUserVirtualCurrency");
}

TEST(WireBackendClient, AFailedLoginKeepsTheClientLoggedOut) {
    eng::MainThreadQueue queue;
    ScriptedClient client(queue);
    client.Reply(400, R"({"code":400,"error":"AccountNotFound","errorCode":1001,"errorMessage":"User not found"})");
    // The request is left blank because the scripted reply alone decides the outcome.
    auto o = Await(queue, client, &C::LoginWithAndroidDeviceID, CM::LoginWithAndroidDeviceIDRequest{});
    ASSERT_TRUE(o.error);
    EXPECT_FALSE(client.IsClientLoggedIn());
    // Without error details the report is the heading line alone, with no line break after it.
    EXPECT_EQ(o.error->GenerateErrorReport(), "/Client/LoginWithAndroidDeviceID: User not found");
}

}  // namespace
