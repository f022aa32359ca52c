/*
 * Sends inventory, currency, purchase and analytics requests to the back-end and turns the answers
 * into the wrapper's events. A method takes its client from Backend, returns if that is null,
 * fills a request and passes a success and an error callback through Guarded, which hands them the
 * wrapper as w. The two currency changes also go through the outbox: KeepWrite before sending,
 * then SettleWrite or OnKeptWriteError with the id it returned.
 */
#include <variant>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "online/BackendClient.h"
#include "online/PlayFabWrappers.h"

namespace CM = ClientModels;

// Needs a login as well as a client; when either check fails it returns before a request is made.
void PlayFabWrappers::DoRequestUserInventory() {
    eng::Log::Info("DoRequestUserInventory");
    if (!CheckLoggedIn()) return;
    BackendClient* client = Backend("DoRequestUserInventory");
    if (!client) return;
    client->GetUserInventory(
        CM::GetUserInventoryRequest{},
        Guarded<CM::GetUserInventoryResult>([](PlayFabWrappers& w, const CM::GetUserInventoryResult& r) { w.OnUserInventoryResult(r); }),
        // The subscriber writes the line; the wrapper only passes the report on.
        Guarded<CM::BackendError>(
            [](PlayFabWrappers& w, const CM::BackendError& e) { w.onUserInventoryError.Raise(e.GenerateErrorReport()); }));
}

void PlayFabWrappers::AddVirtualCurrency(const std::string& vcType, int32_t amount) {
    eng::Log::Info("AddVirtualCurrency");
    BackendClient* client = Backend("AddVirtualCurrency");
    if (!client) return;
    CM::AddUserVirtualCurrencyRequest request;
    request.VirtualCurrency = vcType;
    request.Amount = amount;
    OutboxWrite write = OutboxWrite::Currency(OutboxWrite::Kind::AddCurrency, vcType, amount);
    // Kept before it is sent, so that a game that ends before the answer still has the write to
    // send again. KeepWrite also takes the request's CustomTags, where the operation id travels,
    // so it has to run before the request goes to the client.
    const int64_t kept = KeepWrite(write, request.CustomTags);
    client->AddUserVirtualCurrency(
        request,
        Guarded<CM::ModifyUserVirtualCurrencyResult>([vcType, kept](PlayFabWrappers& w, const CM::ModifyUserVirtualCurrencyResult& r) {
            w.SettleWrite(kept);
            w.OnModifyVirtualCurrencyResult(vcType, r);
        }),
        Guarded<CM::BackendError>([vcType, kept](PlayFabWrappers& w, const CM::BackendError& e) {
            w.LogErrorAnswer("", e);
            w.OnKeptWriteError(kept, e);
            // A balance of -1 means failure and must not be shown or stored as an amount. It is
            // raised even for errors that WorthSendingAgain accepts, so the change may still reach
            // the account after a later login.
            w.modifyVirtualCurrencyResult.Raise(vcType, -1);
        }));
}

// The amount keeps its sign: a deduction of 26 is passed as 26, not -26. The direction lies in the
// call and in the kept write's kind.
void PlayFabWrappers::SubtractVirtualCurrency(const std::string& vcType, int32_t amount) {
    eng::Log::Info("SubtractVirtualCurrency");
    BackendClient* client = Backend("SubtractVirtualCurrency");
    if (!client) return;
    CM::SubtractUserVirtualCurrencyRequest request;
    request.VirtualCurrency = vcType;
    request.Amount = amount;
    OutboxWrite write = OutboxWrite::Currency(OutboxWrite::Kind::SubtractCurrency, vcType, amount);
    const int64_t kept = KeepWrite(write, request.CustomTags);
    client->SubtractUserVirtualCurrency(
        request,
        Guarded<CM::ModifyUserVirtualCurrencyResult>([vcType, kept](PlayFabWrappers& w, const CM::ModifyUserVirtualCurrencyResult& r) {
            w.SettleWrite(kept);
            w.OnModifyVirtualCurrencyResult(vcType, r);
        }),
        Guarded<CM::BackendError>([vcType, kept](PlayFabWrappers& w, const CM::BackendError& e) {
            w.LogErrorAnswer("", e);
            w.OnKeptWriteError(kept, e);
            w.modifyVirtualCurrencyResult.Raise(vcType, -1);
        }));
}

// A purchase is not put in the outbox, so a failed one is not sent again from there; the caller
// learns of it through onPurchaseItemError. The success event carries no item or balance, so
// subscribers have to ask for the inventory to see the new state.
void PlayFabWrappers::PurchaseItem(const std::string& itemId, const std::string& storeId, const std::string& vcType, int32_t amount) {
    eng::Log::Info(eng::Cat("PurchaseItem itemId=", itemId, " vcType=", vcType, " price=", amount));
    BackendClient* client = Backend("PurchaseItem");
    if (!client) return;
    CM::PurchaseItemRequest request;
    request.ItemId = itemId;
    request.StoreId = storeId;
    request.VirtualCurrency = vcType;
    request.Price = amount;
    request.CatalogVersion = catalogVersion;
    client->PurchaseItem(
        request,
        Guarded<CM::PurchaseItemResult>([](PlayFabWrappers& w, const CM::PurchaseItemResult&) { w.onPurchaseItemResult.Raise(); }),
        Guarded<CM::BackendError>([](PlayFabWrappers& w, const CM::BackendError& e) {
            w.LogErrorAnswer("", e);
            w.onPurchaseItemError.Raise(e.GenerateErrorReport());
        }));
}

void PlayFabWrappers::CustomAnalyticEvent(const std::string& eventName, const AnalyticsBody& data) {
    BackendClient* client = Backend("CustomAnalyticEvent");
    if (!client) return;
    CM::WriteClientPlayerEventRequest request;
    request.EventName = eventName;
    for (const auto& [key, value] : data)
        request.Body[key] = std::visit([](const auto& v) { return CM::EventValue(v); }, value);
    client->WritePlayerEvent(
        request, Guarded<CM::WriteEventResponse>([](PlayFabWrappers&, const CM::WriteEventResponse&) {}),
        Guarded<CM::BackendError>([](PlayFabWrappers& w, const CM::BackendError& e) { w.LogErrorAnswer("", e); }));
}

// Two instances of "hat" and one of "cup" give {hat: 1, cup: 1}, so the number marks ownership and
// is not a count. Items and balances go out in one event, which is raised even when both are
// empty.
void PlayFabWrappers::OnUserInventoryResult(const CM::GetUserInventoryResult& result) {
    InventoryMap items;
    for (const CM::ItemInstance& instance : result.Inventory) {
        eng::Log::Info("PlayFab Inventory contains: " + instance.ItemId);
        items[instance.ItemId] = 1;  // each owned id once, however many instances
    }
    CurrencyBalanceMap balances;
    for (const auto& [code, balance] : result.VirtualCurrency) {
        eng::Log::Info(eng::Cat("PlayFab VC ", code, "=", balance));
        balances[code] = balance;
    }
    onUserInventoryResult.Raise(items, balances);
}

// Passes on the new total rather than the change: adding 26 to a balance of 100 raises 126.
void PlayFabWrappers::OnModifyVirtualCurrencyResult(const std::string& vcType, const CM::ModifyUserVirtualCurrencyResult& result) {
    modifyVirtualCurrencyResult.Raise(vcType, result.Balance);
}
