/*
 * Turns an ErrorKind into the JSON text a caller receives when a request fails. Info looks up the
 * error's name, number and HTTP status by the kind's position in one table, and ErrorEnvelope
 * joins that row with the message, the field details and any retry delay. AccountNotFound, for
 * example, gives code 400, status BadRequest and errorCode 1001. The table and the ErrorKind enum
 * are a pair that must stay in the same order.
 */
#include "backend/ApiError.h"

#include <nlohmann/json.hpp>

namespace backend {

// The row is found by the enumerator's position, not by name, so a new kind goes at the same place
// in the enum and here. The reference points into a static table and stays valid.
const ErrorInfo& Info(ErrorKind kind) {
    // Numbers from the hosted service's current error list.
    static const ErrorInfo kTable[] = {
        {"InvalidParams", 1000, 400},
        {"AccountNotFound", 1001, 400},
        {"InvalidTitleId", 1004, 400},
        {"AccountAlreadyLinked", 1011, 400},
        {"LinkedAccountAlreadyClaimed", 1012, 400},
        {"InvalidFacebookToken", 1013, 400},
        {"AccountNotLinked", 1014, 400},
        {"InvalidReceipt", 1021, 400},
        {"ReceiptAlreadyUsed", 1022, 400},
        {"ReceiptCancelled", 1023, 400},
        {"InvalidGoogleToken", 1026, 400},
        {"ItemNotFound", 1047, 400},
        {"InvalidVirtualCurrency", 1051, 400},
        {"WrongVirtualCurrency", 1052, 400},
        {"WrongPrice", 1053, 400},
        {"NameNotAvailable", 1058, 400},
        {"InsufficientFunds", 1059, 400},
        {"BodyTooLarge", 1068, 413},
        {"InvalidRequest", 1071, 400},
        {"NotAuthenticated", 1074, 401},
        {"APINotEnabledForGameClientAccess", 1082, 400},
        {"InvalidPurchaseTransactionStatus", 1081, 400},
        {"InvalidBundleID", 1098, 400},
        {"InvalidSessionTicket", 1100, 401},
        {"InternalServerError", 1110, 500},
        {"ServiceUnavailable", 1123, 503},
        {"InvalidAPIEndpoint", 1131, 404},
        {"InvalidContentType", 1144, 400},
        {"KeyLengthExceeded", 1145, 400},
        {"DataLengthExceeded", 1146, 400},
        {"TooManyKeys", 1147, 400},
        {"NoMatchingCatalogItemForReceipt", 1178, 400},
        {"NoRealMoneyPriceForCatalogItem", 1180, 400},
        {"TotalDataSizeExceeded", 1186, 400},
        {"StatisticVersionInvalid", 1198, 400},
        {"StoreNotFound", 1221, 400},
        {"DuplicateStatisticName", 1253, 400},
        {"LeaderboardVersionNotAvailable", 1277, 400},
        {"StatisticValueAggregationOverflow", 1308, 400},
        {"OverLimit", 1214, 400},
        {"APIConcurrentRequestLimitExceeded", 1342, 429},
        {"DuplicateKeys", 1509, 400},
        {"DuplicateOperationId", 1999, 400},  // a number the hosted list does not use
    };
    // Catches a row added or dropped on one side only. Two rows in swapped order still compile and
    // would answer with each other's name and number.
    static_assert(sizeof kTable / sizeof kTable[0] == static_cast<size_t>(ErrorKind::DuplicateOperationId) + 1);
    return kTable[static_cast<size_t>(kind)];
}

const char* HttpStatusText(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "BadRequest";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "NotFound";
        case 405: return "MethodNotAllowed";
        case 408: return "RequestTimeout";
        case 413: return "RequestEntityTooLarge";
        case 414: return "RequestUriTooLong";
        case 429: return "TooManyRequests";
        case 500: return "InternalServerError";
        case 503: return "ServiceUnavailable";
        // Statuses without a case fall back by range: 422 gives BadRequest, 502 gives
        // InternalServerError.
        default: return status < 500 ? "BadRequest" : "InternalServerError";
    }
}

std::string ErrorEnvelope(const ApiError& error) {
    const ErrorInfo& info = Info(error.kind);
    nlohmann::json j = {{"code", info.httpStatus},
                        {"status", HttpStatusText(info.httpStatus)},
                        {"error", info.name},
                        {"errorCode", info.code},
                        {"errorMessage", error.message}};
    if (!error.details.empty()) j["errorDetails"] = error.details;
    if (error.retryAfterSeconds > 0) j["retryAfterSeconds"] = error.retryAfterSeconds;
    // With the replace handler, a message holding invalid UTF-8 gets replacement characters; the
    // default handler would throw while the error is being reported.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ErrorEnvelope(ErrorKind kind, std::string_view message) {
    return ErrorEnvelope(ApiError{kind, std::string(message), {}});
}

}  // namespace backend
