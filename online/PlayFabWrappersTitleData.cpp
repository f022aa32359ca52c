/*
 * Asks the back-end for title data, the catalog and the stores, and turns the answers into plain
 * maps that listeners receive through events. The request methods send and return; a Guarded
 * callback later brings the answer to the matching handler. The version check and the full title
 * data request share one handler, which tells the answers apart by their shape and, on a changed
 * version, starts the full requests itself. The state they share is curTitleDataVersion, stored
 * when full data arrives and compared at the next check.
 */
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "online/BackendClient.h"
#include "online/BackendCodec.h"
#include "online/PlayFabWrappers.h"

namespace CM = ClientModels;

namespace {

// Both the key the version check asks for and the mark by which OnTitleDataResult recognises its
// answer, so the two must keep using the same one.
constexpr const char* kTitleDataVersionKey = "TitleDataVersion";

void LogPrices(const char* label, const CM::PriceMap& prices) {
    for (const auto& [code, amount] : prices) eng::Log::Info(eng::Cat(label, ": Currency=", code, " Value=", amount));
}

}  // namespace

// The request names no keys, which asks for the full title data. A failure reaches listeners
// through onGotTitleDataError, unlike catalog and store failures, which are only logged.
void PlayFabWrappers::DoRequestTitleData() {
    eng::Log::Info("DoRequestTitleData");
    if (!CheckLoggedIn()) return;
    BackendClient* client = Backend("DoRequestTitleData");
    if (!client) return;
    client->GetTitleData(
        CM::GetTitleDataRequest{},
        Guarded<CM::GetTitleDataResult>([](PlayFabWrappers& w, const CM::GetTitleDataResult& r) { w.OnTitleDataResult(r); }),
        Guarded<CM::BackendError>([](PlayFabWrappers& w, const CM::BackendError& e) { w.OnTitleDataError(e); }));
}

// Asks for a single key to keep the check cheap. Whether anything more is fetched is decided in
// OnTitleDataResult, once the answer is there.
void PlayFabWrappers::CheckForNewTitleData() {
    eng::Log::Info("CheckForNewTitleData");
    if (!CheckLoggedIn()) return;
    BackendClient* client = Backend("CheckForNewTitleData");
    if (!client) return;
    CM::GetTitleDataRequest request;
    request.Keys = std::vector<std::string>{kTitleDataVersionKey};
    client->GetTitleData(
        request,
        Guarded<CM::GetTitleDataResult>([](PlayFabWrappers& w, const CM::GetTitleDataResult& r) { w.OnTitleDataResult(r); }),
        Guarded<CM::BackendError>([](PlayFabWrappers& w, const CM::BackendError& e) { w.OnTitleDataError(e); }));
}

void PlayFabWrappers::DoRequestCatalog() {
    BackendClient* client = Backend("DoRequestCatalog");
    if (!client) return;
    CM::GetCatalogItemsRequest request;
    request.CatalogVersion = catalogVersion;
    client->GetCatalogItems(
        request,
        Guarded<CM::GetCatalogItemsResult>([](PlayFabWrappers& w, const CM::GetCatalogItemsResult& r) { w.OnGetCatalogItems(r); }),
        Guarded<CM::BackendError>([](PlayFabWrappers& w, const CM::BackendError& e) { w.LogErrorAnswer("", e); }));
}

// One request goes out per non-empty id, so two stores give two separate onGotStoreItems events.
// Pass an empty string to ask for one store only.
void PlayFabWrappers::DoRequestStores(const std::string& storeId1, const std::string& storeId2) {
    for (const std::string& storeId : {storeId1, storeId2}) {
        if (storeId.empty()) continue;
        BackendClient* client = Backend("DoRequestStores");
        if (!client) return;
        CM::GetStoreItemsRequest request;
        request.StoreId = storeId;
        // The success callback holds its own copy of storeId, because the loop variable may be
        // gone by the time the answer arrives.
        client->GetStoreItems(
            request,
            Guarded<CM::GetStoreItemsResult>([storeId](PlayFabWrappers& w, const CM::GetStoreItemsResult& r) {
                if (!r.StoreId.empty()) {
                    w.OnGetStoreItems(r);
                    return;
                }
                // An answer that does not name its store still belongs to the one asked for.
                eng::Log::Warning("OnGetStoreItems: the answer names no store, taking it as " + storeId);
                // The answer is const, so the store name is filled in on a copy.
                CM::GetStoreItemsResult named = r;
                named.StoreId = storeId;
                w.OnGetStoreItems(named);
            }),
            Guarded<CM::BackendError>([](PlayFabWrappers& w, const CM::BackendError& e) { w.LogErrorAnswer("", e); }));
    }
}

void PlayFabWrappers::OnTitleDataResult(const CM::GetTitleDataResult& result) {
    eng::Log::Info("OnTitleDataResult: " + BackendCodec::ToLogText(result));

    // The version check asks for the version key alone; full title data always holds more.
    if (result.Data.size() == 1 && result.Data.begin()->first == kTitleDataVersionKey) {
        const std::string& version = result.Data.begin()->second;
        // Any difference counts, not just a higher number: with "8" held, an answer of "7" also
        // fetches everything again.
        if (version != curTitleDataVersion) {
            eng::Log::Info("New Title Data Version " + version + " detected, requesting full Title Data and Catalog and Stores");
            // curTitleDataVersion is not updated here but when the full data arrives. If that
            // request fails, the next check still sees a difference and tries again.
            DoRequestTitleData();
            DoRequestCatalog();
            DoRequestStores(ClothingCatalog::CLOTHING_STORE_ID, ClothingCatalog::COINZ_STORE_ID);
        } else {
            eng::Log::Info("Title Data Version has not changed");
        }
        return;
    }

    // Stored before the event is raised, so a listener that reads the version already sees the one
    // belonging to this data. Without the key, the old version stays.
    if (auto version = result.Data.find(kTitleDataVersionKey); version != result.Data.end())
        curTitleDataVersion = version->second;
    TitleDataMap data;
    for (const auto& [key, value] : result.Data) {
        eng::Log::Info("Key=" + key + " Value=" + value);
        data[key] = value;
    }
    onGotTitleData.Raise(data);
}

void PlayFabWrappers::OnTitleDataError(const CM::BackendError& error) {
    LogErrorAnswer("OnTitleDataError", error);
    onGotTitleDataError.Raise(error.GenerateErrorReport());
}

void PlayFabWrappers::OnGetCatalogItems(const CM::GetCatalogItemsResult& result) {
    eng::Log::Info("OnGetCatalogItems");
    CatalogContents catalog;
    for (const CM::CatalogItem& item : result.Catalog) {
        eng::Log::Info("CatalogItem: ItemId=" + item.ItemId + " Name=" + item.DisplayName + " CustomData=" + item.CustomData);
        LogPrices("VirtualCurrencyPrices", item.VirtualCurrencyPrices);
        LogPrices("RealCurrencyPrices", item.RealCurrencyPrices);
        // Bundle is absent for an item that is no bundle, so it is tested before use.
        if (item.Bundle) LogPrices("BundledVirtualCurrencies", item.Bundle->BundledVirtualCurrencies);
        // A repeated id keeps the later item.
        catalog[item.ItemId] = ClothingCatalog::FromCatalogItem(item);
    }
    onGotCatalogItems.Raise(catalog);
}

void PlayFabWrappers::OnGetStoreItems(const CM::GetStoreItemsResult& result) {
    eng::Log::Info("OnGetStoreItems");
    CatalogContents store;
    for (const CM::StoreItem& item : result.Store) {
        eng::Log::Info("StoreItem: ItemId=" + item.ItemId);
        LogPrices("VirtualCurrencyPrices", item.VirtualCurrencyPrices);
        LogPrices("RealCurrencyPrices", item.RealCurrencyPrices);
        store[item.ItemId] = ClothingCatalog::FromStoreItem(item);
    }
    // The store id goes along because the event serves more than one store, and listeners need it
    // to tell the answers apart.
    onGotStoreItems.Raise(result.StoreId, store);
}

std::optional<std::string> PlayFabWrappers::CostText(const CM::PriceMap& virtualCurrencyPrices) {
    return ClothingCatalog::CostText(virtualCurrencyPrices);
}
