// Store receipts and push registration: two back-end calls that their callers (the coin store,
// the notification controller) answer themselves, so they raise no event of the wrapper.

#include "engine/core/Log.h"
#include "game/GameServices.h"
#include "online/BackendClient.h"
#include "online/PlayFabWrappers.h"

namespace CM = ClientModels;

// Answers through the two callbacks alone. Without a client, onError runs before this method
// returns, so callers must be ready for it during the call itself. The request is not put in the
// outbox: a caller that wants to try again after an error has to hold on to the receipt and
// signature.
void PlayFabWrappers::ValidateGooglePlayPurchase(const std::string& currencyCode, std::optional<uint32_t> purchasePrice,
                                                 const std::string& receiptJson, const std::string& signature,
                                                 std::function<void()> onResult,
                                                 std::function<void(const std::string&)> onError) {
    BackendClient* client = Backend("ValidateGooglePlayPurchase");
    if (!client) {
        if (onError) onError("/Client/ValidateGooglePlayPurchase: no game back-end in this run");
        return;
    }
    CM::ValidateGooglePlayPurchaseRequest request;
    request.CurrencyCode = currencyCode;
    // Passed on as an optional, so an unknown price stays unset instead of turning into 0.
    request.PurchasePrice = purchasePrice;
    // The signature covers the exact receipt text, so parsing and rewriting the JSON on the way
    // would make validation fail.
    request.ReceiptJson = receiptJson;
    request.Signature = signature;
    request.CatalogVersion = catalogVersion;
    client->ValidateGooglePlayPurchase(
        request,
        Guarded<CM::ValidateGooglePlayPurchaseResult>(
            [onResult](PlayFabWrappers&, const CM::ValidateGooglePlayPurchaseResult&) {
                // onResult is captured by copy because the answer may come after the caller's
                // argument is gone. The test is needed since calling an empty std::function
                // throws.
                if (onResult) onResult();
            }),
        Guarded<CM::BackendError>([onError](PlayFabWrappers&, const CM::BackendError& e) {
            if (onError) onError(e.GenerateErrorReport());
        }));
}

// Follows the same course as ValidateGooglePlayPurchase, including the immediate onError without a
// client. Success passes no data on, and a failed registration is not repeated here.
void PlayFabWrappers::AndroidDevicePushNotificationRegistration(const std::string& deviceToken,
                                                                std::function<void()> onResult,
                                                                std::function<void(const std::string&)> onError) {
    BackendClient* client = Backend("AndroidDevicePushNotificationRegistration");
    if (!client) {
        if (onError) onError("/Client/AndroidDevicePushNotificationRegistration: no game back-end in this run");
        return;
    }
    CM::AndroidDevicePushNotificationRegistrationRequest request;
    request.DeviceToken = deviceToken;
    client->AndroidDevicePushNotificationRegistration(
        request,
        Guarded<CM::AndroidDevicePushNotificationRegistrationResult>(
            [onResult](PlayFabWrappers&, const CM::AndroidDevicePushNotificationRegistrationResult&) {
                if (onResult) onResult();
            }),
        Guarded<CM::BackendError>([onError](PlayFabWrappers&, const CM::BackendError& e) {
            // The error is not logged here; without an onError it goes unnoticed.
            if (onError) onError(e.GenerateErrorReport());
        }));
}
