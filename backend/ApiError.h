#pragma once
// The hosted service's error names, numbers and HTTP statuses, and the error envelope.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

enum class ErrorKind {
    InvalidParams,
    AccountNotFound,
    InvalidTitleId,
    AccountAlreadyLinked,
    LinkedAccountAlreadyClaimed,
    InvalidFacebookToken,
    AccountNotLinked,
    InvalidReceipt,
    ReceiptAlreadyUsed,
    ReceiptCancelled,
    InvalidGoogleToken,
    ItemNotFound,
    InvalidVirtualCurrency,
    WrongVirtualCurrency,
    WrongPrice,
    NameNotAvailable,
    InsufficientFunds,
    BodyTooLarge,
    InvalidRequest,
    NotAuthenticated,
    APINotEnabledForGameClientAccess,
    InvalidPurchaseTransactionStatus,
    InvalidBundleID,
    InvalidSessionTicket,
    InternalServerError,
    ServiceUnavailable,
    InvalidAPIEndpoint,
    InvalidContentType,
    KeyLengthExceeded,
    DataLengthExceeded,
    TooManyKeys,
    NoMatchingCatalogItemForReceipt,
    NoRealMoneyPriceForCatalogItem,
    TotalDataSizeExceeded,
    StatisticVersionInvalid,
    StoreNotFound,
    DuplicateStatisticName,
    LeaderboardVersionNotAvailable,
    StatisticValueAggregationOverflow,
    OverLimit,
    APIConcurrentRequestLimitExceeded,
    DuplicateKeys,
    // Ours, not the hosted service's: a write whose operation id the player sent before.
    DuplicateOperationId,
};

struct ErrorInfo {
    const char* name;
    int code;        // errorCode
    int httpStatus;  // code
};

const ErrorInfo& Info(ErrorKind kind);
// "OK", "BadRequest", "Unauthorized", ... for an HTTP status.
const char* HttpStatusText(int status);

struct ApiError {
    ErrorKind kind = ErrorKind::InternalServerError;
    std::string message;
    std::map<std::string, std::vector<std::string>> details;  // errorDetails; left out when empty
    int retryAfterSeconds = 0;  // throttling answers (429) only; left out when 0
};

// {"code":..,"status":..,"error":..,"errorCode":..,"errorMessage":..[,"errorDetails":{..}]}
std::string ErrorEnvelope(const ApiError& error);
// The envelope of an error that the HTTP layer finds before the service sees the request.
std::string ErrorEnvelope(ErrorKind kind, std::string_view message);

}  // namespace backend
