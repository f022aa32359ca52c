#include "online/PlayFabWrappers.h"

void PlayFabWrappers::DoRequestTitleData() {
    // Filled with the title-data request work.
}

void PlayFabWrappers::CheckForNewTitleData() {
    // Filled with the title-data request work.
}

void PlayFabWrappers::DoRequestCatalog() {
    // Filled with the title-data request work.
}

void PlayFabWrappers::DoRequestStores(const std::string& /*storeId1*/, const std::string& /*storeId2*/) {
    // Filled with the title-data request work.
}

void PlayFabWrappers::OnTitleDataResult(const ClientModels::GetTitleDataResult& /*result*/) {
    // Filled with the title-data request work.
}

void PlayFabWrappers::OnTitleDataError(const ClientModels::BackendError& /*error*/) {
    // Filled with the title-data request work.
}

void PlayFabWrappers::OnGetCatalogItems(const ClientModels::GetCatalogItemsResult& /*result*/) {
    // Filled with the title-data request work.
}

void PlayFabWrappers::OnGetStoreItems(const ClientModels::GetStoreItemsResult& /*result*/) {
    // Filled with the title-data request work.
}

std::optional<std::string> PlayFabWrappers::CostText(const ClientModels::PriceMap& /*virtualCurrencyPrices*/) {
    // Filled with the title-data request work.
    return std::nullopt;
}
