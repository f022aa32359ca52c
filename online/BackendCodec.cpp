#include "online/BackendCodec.h"

#include <set>

#include "engine/core/JsonRecord.h"
#include "engine/core/Text.h"

namespace CM = ClientModels;
using json = nlohmann::json;

namespace {

// Records are read and written through their field tables (online/BackendTypes.h).

std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Keys whose values are secrets wherever they appear.
const std::set<std::string>& SecretKeys() {
    static const std::set<std::string> kKeys = {
        "SessionTicket", "EntityToken",  "ServerAuthCode", "AccessToken",  "AuthenticationToken",
        "ReceiptJson",   "Signature",    "DeviceToken",    "AndroidDeviceId", "PlayerSecret",
        "X-Authorization", "purchaseToken", "PurchaseToken", "signature",   "json",
        "Credential", "SecretKey"};
    return kKeys;
}

void Redact(json& j) {
    if (j.is_object()) {
        for (auto& [key, value] : j.items()) {
            if (SecretKeys().count(key) && !value.is_object() && !value.is_array() && !value.is_null())
                value = "***";
            else
                Redact(value);
        }
    } else if (j.is_array()) {
        for (auto& e : j) Redact(e);
    }
}

std::string LogText(json j) {
    Redact(j);
    return Dump(j);
}

}  // namespace

// -------------------------------------------------------------------------------------------------

namespace BackendCodec {

std::string Encode(const CM::LoginWithAndroidDeviceIDRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::GetTitleDataRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::GetCatalogItemsRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::GetStoreItemsRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::GetUserDataRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::UpdateUserDataRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::UpdatePlayerStatisticsRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::GetPlayerStatisticsRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::GetLeaderboardAroundPlayerRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::GetFriendLeaderboardAroundPlayerRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::GetUserInventoryRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::AddUserVirtualCurrencyRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::SubtractUserVirtualCurrencyRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::PurchaseItemRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::WriteClientPlayerEventRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::GetAccountInfoRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::GetPlayerProfileRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::UpdateUserTitleDisplayNameRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::AddOrUpdateContactEmailRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::LinkGoogleAccountRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::UnlinkGoogleAccountRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::LinkFacebookAccountRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::UnlinkFacebookAccountRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::GetDesktopSignInCredentialRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::ValidateGooglePlayPurchaseRequest& r) { return Dump(eng::WriteJsonRecord(r)); }
std::string Encode(const CM::AndroidDevicePushNotificationRegistrationRequest& r) { return Dump(eng::WriteJsonRecord(r)); }

std::string ToLogText(const CM::LoginResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::GetTitleDataResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::GetCatalogItemsResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::GetStoreItemsResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::GetUserDataResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::UpdateUserDataResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::UpdatePlayerStatisticsResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::GetPlayerStatisticsResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::GetLeaderboardAroundPlayerResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::GetUserInventoryResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::ModifyUserVirtualCurrencyResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::PurchaseItemResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::WriteEventResponse& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::GetAccountInfoResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::GetPlayerProfileResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::UpdateUserTitleDisplayNameResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::AddOrUpdateContactEmailResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::LinkGoogleAccountResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::UnlinkGoogleAccountResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::LinkFacebookAccountResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::UnlinkFacebookAccountResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::GetDesktopSignInCredentialResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::ValidateGooglePlayPurchaseResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::AndroidDevicePushNotificationRegistrationResult& a) { return LogText(eng::WriteJsonRecord(a)); }
std::string ToLogText(const CM::BackendError& e) {
    json j = {{"code", e.HttpCode}, {"status", e.HttpStatus}, {"error", e.Error}, {"errorCode", e.ErrorCode},
              {"errorMessage", e.ErrorMessage}, {"apiEndpoint", e.ApiEndpoint}};
    if (!e.ErrorDetails.empty()) j["errorDetails"] = e.ErrorDetails;
    return LogText(j);
}

std::string RedactSecrets(std::string_view jsonText) {
    json j = json::parse(jsonText, nullptr, false);
    if (j.is_discarded()) return eng::Cat("(", jsonText.size(), " bytes that are not JSON)");
    return LogText(std::move(j));
}

}  // namespace BackendCodec

// -------------------------------------------------------------------------------------------------

struct WireBackendClient::Session {
    std::string ticket;
    std::string playFabId;
};

namespace {

constexpr int kConnectionError = 2;  // the client-side codes of the hosted service's SDKs
constexpr int kJsonParseError = 3;
constexpr int kNotAuthenticated = 1074;
constexpr int kServiceUnavailable = 1123;

CM::BackendError ClientError(const char* call, const char* name, int code, std::string message, long httpStatus = 0) {
    CM::BackendError e;
    e.HttpCode = static_cast<int>(httpStatus);
    e.Error = name;
    e.ErrorCode = code;
    e.ErrorMessage = std::move(message);
    e.ApiEndpoint = std::string("/Client/") + call;
    return e;
}

// The error envelope, read as leniently as its fields allow.
CM::BackendError ReadErrorEnvelope(const char* call, long httpStatus, const json& j) {
    CM::BackendError e = ClientError(call, "", 0, "", httpStatus);
    auto text = [&](const char* k) {
        auto it = j.find(k);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto code = j.find("code");
    if (code != j.end() && code->is_number_integer()) e.HttpCode = code->get<int>();
    e.HttpStatus = text("status");
    e.Error = text("error");
    e.ErrorMessage = text("errorMessage");
    auto errorCode = j.find("errorCode");
    if (errorCode != j.end() && errorCode->is_number_integer()) e.ErrorCode = errorCode->get<int>();
    auto details = j.find("errorDetails");
    if (details != j.end() && details->is_object()) {
        for (const auto& [field, messages] : details->items()) {
            if (messages.is_array()) {
                for (const auto& m : messages)
                    if (m.is_string()) e.ErrorDetails[field].push_back(m.get<std::string>());
            } else if (messages.is_string()) {
                e.ErrorDetails[field].push_back(messages.get<std::string>());
            }
        }
    }
    if (e.Error.empty()) {
        e.Error = "ServiceUnavailable";
        e.ErrorCode = kServiceUnavailable;
        if (e.ErrorMessage.empty()) e.ErrorMessage = eng::Cat("The back-end answered HTTP ", httpStatus);
    }
    return e;
}

template <typename Result>
std::optional<Result> DecodeReply(const char* call, const WireReply& reply, CM::BackendError& error) {
    if (!reply.failure.empty()) {
        error = ClientError(call, "ConnectionError", kConnectionError,
                            reply.timedOut ? "The back-end did not answer in time" : "Could not reach the back-end: " + reply.failure);
        return std::nullopt;
    }
    json j = json::parse(reply.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (reply.httpStatus == 200)
            error = ClientError(call, "JsonParseError", kJsonParseError, "The back-end's answer is not valid JSON", 200);
        else
            error = ClientError(call, "ServiceUnavailable", kServiceUnavailable,
                                eng::Cat("The back-end answered HTTP ", reply.httpStatus, " without an error record"),
                                reply.httpStatus);
        return std::nullopt;
    }
    auto code = j.find("code");
    bool success = reply.httpStatus == 200 && !j.contains("error") &&
                   (code == j.end() || (code->is_number_integer() && code->get<int>() == 200));
    if (!success) {
        error = ReadErrorEnvelope(call, reply.httpStatus, j);
        return std::nullopt;
    }
    auto data = j.find("data");
    static const json kEmpty = json::object();
    const json& payload = data == j.end() || data->is_null() ? kEmpty : *data;
    if (!payload.is_object()) {
        error = ClientError(call, "JsonParseError", kJsonParseError, "The back-end's answer has no data record", 200);
        return std::nullopt;
    }
    Result result{};
    if (!eng::ReadJsonRecord(payload, result)) {
        error = ClientError(call, "JsonParseError", kJsonParseError, "The back-end's answer has fields of the wrong type",
                            200);
        return std::nullopt;
    }
    return result;
}

template <typename Result>
std::function<std::function<void()>(WireReply)> Decoder(const char* call,
                                                       BackendClient::ResultCallback<Result> onResult,
                                                       BackendClient::ErrorCallback onError,
                                                       std::shared_ptr<WireBackendClient::Session> login) {
    return [call, onResult = std::move(onResult), onError = std::move(onError),
            login = std::move(login)](WireReply reply) -> std::function<void()> {
        CM::BackendError error;
        std::optional<Result> result;
        try {
            result = DecodeReply<Result>(call, reply, error);
        } catch (const std::exception&) {
            error = ClientError(call, "JsonParseError", kJsonParseError, "The back-end's answer could not be read");
        }
        if (!result) {
            return [onError, error = std::move(error)] {
                if (onError) onError(error);
            };
        }
        return [onResult, login, result = std::move(*result)] {
            if constexpr (std::is_same_v<Result, CM::LoginResult>) {
                if (login && !result.SessionTicket.empty()) {
                    login->ticket = result.SessionTicket;
                    login->playFabId = result.PlayFabId;
                }
            }
            if (onResult) onResult(result);
        };
    };
}

}  // namespace

WireBackendClient::WireBackendClient(eng::MainThreadQueue& mainThread)
    : mainThread_(mainThread), session_(std::make_shared<Session>()) {}

WireBackendClient::~WireBackendClient() = default;

bool WireBackendClient::IsClientLoggedIn() const { return !session_->ticket.empty(); }

const std::string& WireBackendClient::PlayFabId() const { return session_->playFabId; }

void WireBackendClient::Send(const char* call, bool needsSession, std::string body,
                             std::function<std::function<void()>(WireReply)> decode, ErrorCallback onError) {
    if (needsSession && session_->ticket.empty()) {
        auto error = ClientError(call, "NotAuthenticated", kNotAuthenticated, "Must be logged in to call this method");
        mainThread_.Post([onError = std::move(onError), error] {
            if (onError) onError(error);
        });
        return;
    }
    eng::MainThreadQueue* queue = &mainThread_;
    Exchange(call, std::move(body), needsSession ? session_->ticket : std::string(),
             [queue, decode = std::move(decode)](WireReply reply) { queue->Post(decode(std::move(reply))); });
}

void WireBackendClient::AdminCall(const std::string& call, const std::string& bodyJson,
                                  std::function<void(bool, const std::string&)> done) {
    eng::MainThreadQueue* queue = &mainThread_;
    ExchangeAdmin(call, bodyJson, [queue, call, done = std::move(done)](WireReply reply) {
        bool ok = false;
        std::string text;
        if (!reply.failure.empty()) {
            text = "Could not reach the back-end: " + reply.failure;
        } else {
            const json j = json::parse(reply.body, nullptr, false);
            ok = reply.httpStatus == 200 && j.is_object() && !j.contains("error");
            if (ok)
                text = LogText(j.value("data", json()));
            else if (j.is_object()) {
                auto textOf = [&j](const char* key) {
                    auto it = j.find(key);
                    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
                };
                text = eng::Cat(textOf("error"), ": ", textOf("errorMessage"));
            }
            else
                text = eng::Cat("The back-end answered HTTP ", reply.httpStatus);
        }
        queue->Post([done, ok, text] {
            if (done) done(ok, text);
        });
    });
}

void WireBackendClient::LoginWithAndroidDeviceID(const CM::LoginWithAndroidDeviceIDRequest& request,
                                                 ResultCallback<CM::LoginResult> onResult, ErrorCallback onError) {
    Send("LoginWithAndroidDeviceID", false, BackendCodec::Encode(request),
         Decoder<CM::LoginResult>("LoginWithAndroidDeviceID", std::move(onResult), onError, session_), onError);
}

#define CATWALK_WIRE_CALL(Name, Request, Result)                                                              \
    void WireBackendClient::Name(const CM::Request& request, ResultCallback<CM::Result> onResult,             \
                                 ErrorCallback onError) {                                                     \
        Send(#Name, true, BackendCodec::Encode(request),                                                      \
             Decoder<CM::Result>(#Name, std::move(onResult), onError, nullptr), onError);                     \
    }

CATWALK_WIRE_CALL(GetTitleData, GetTitleDataRequest, GetTitleDataResult)
CATWALK_WIRE_CALL(GetCatalogItems, GetCatalogItemsRequest, GetCatalogItemsResult)
CATWALK_WIRE_CALL(GetStoreItems, GetStoreItemsRequest, GetStoreItemsResult)
CATWALK_WIRE_CALL(GetUserData, GetUserDataRequest, GetUserDataResult)
CATWALK_WIRE_CALL(UpdateUserData, UpdateUserDataRequest, UpdateUserDataResult)
CATWALK_WIRE_CALL(UpdatePlayerStatistics, UpdatePlayerStatisticsRequest, UpdatePlayerStatisticsResult)
CATWALK_WIRE_CALL(GetPlayerStatistics, GetPlayerStatisticsRequest, GetPlayerStatisticsResult)
CATWALK_WIRE_CALL(GetLeaderboardAroundPlayer, GetLeaderboardAroundPlayerRequest, GetLeaderboardAroundPlayerResult)
CATWALK_WIRE_CALL(GetFriendLeaderboardAroundPlayer, GetFriendLeaderboardAroundPlayerRequest,
                  GetFriendLeaderboardAroundPlayerResult)
CATWALK_WIRE_CALL(GetUserInventory, GetUserInventoryRequest, GetUserInventoryResult)
CATWALK_WIRE_CALL(AddUserVirtualCurrency, AddUserVirtualCurrencyRequest, ModifyUserVirtualCurrencyResult)
CATWALK_WIRE_CALL(SubtractUserVirtualCurrency, SubtractUserVirtualCurrencyRequest, ModifyUserVirtualCurrencyResult)
CATWALK_WIRE_CALL(PurchaseItem, PurchaseItemRequest, PurchaseItemResult)
CATWALK_WIRE_CALL(WritePlayerEvent, WriteClientPlayerEventRequest, WriteEventResponse)
CATWALK_WIRE_CALL(GetAccountInfo, GetAccountInfoRequest, GetAccountInfoResult)
CATWALK_WIRE_CALL(GetPlayerProfile, GetPlayerProfileRequest, GetPlayerProfileResult)
CATWALK_WIRE_CALL(UpdateUserTitleDisplayName, UpdateUserTitleDisplayNameRequest, UpdateUserTitleDisplayNameResult)
CATWALK_WIRE_CALL(AddOrUpdateContactEmail, AddOrUpdateContactEmailRequest, AddOrUpdateContactEmailResult)
CATWALK_WIRE_CALL(LinkGoogleAccount, LinkGoogleAccountRequest, LinkGoogleAccountResult)
CATWALK_WIRE_CALL(UnlinkGoogleAccount, UnlinkGoogleAccountRequest, UnlinkGoogleAccountResult)
CATWALK_WIRE_CALL(LinkFacebookAccount, LinkFacebookAccountRequest, LinkFacebookAccountResult)
CATWALK_WIRE_CALL(UnlinkFacebookAccount, UnlinkFacebookAccountRequest, UnlinkFacebookAccountResult)
CATWALK_WIRE_CALL(GetDesktopSignInCredential, GetDesktopSignInCredentialRequest, GetDesktopSignInCredentialResult)
CATWALK_WIRE_CALL(ValidateGooglePlayPurchase, ValidateGooglePlayPurchaseRequest, ValidateGooglePlayPurchaseResult)
CATWALK_WIRE_CALL(AndroidDevicePushNotificationRegistration, AndroidDevicePushNotificationRegistrationRequest,
                  AndroidDevicePushNotificationRegistrationResult)

#undef CATWALK_WIRE_CALL
