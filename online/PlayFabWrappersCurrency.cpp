#include "online/PlayFabWrappers.h"

void PlayFabWrappers::DoRequestUserInventory() {
    // Filled with the currency and purchase work.
}

void PlayFabWrappers::AddVirtualCurrency(const std::string& /*vcType*/, int32_t /*amount*/) {
    // Filled with the currency and purchase work.
}

void PlayFabWrappers::SubtractVirtualCurrency(const std::string& /*vcType*/, int32_t /*amount*/) {
    // Filled with the currency and purchase work.
}

void PlayFabWrappers::PurchaseItem(const std::string& /*itemId*/, const std::string& /*storeId*/, const std::string& /*vcType*/, int32_t /*amount*/) {
    // Filled with the currency and purchase work.
}

void PlayFabWrappers::CustomAnalyticEvent(const std::string& /*eventName*/, const AnalyticsBody& /*data*/) {
    // Filled with the currency and purchase work.
}

void PlayFabWrappers::OnUserInventoryResult(const ClientModels::GetUserInventoryResult& /*result*/) {
    // Filled with the currency and purchase work.
}

void PlayFabWrappers::OnModifyVirtualCurrencyResult(const std::string& /*vcType*/, const ClientModels::ModifyUserVirtualCurrencyResult& /*result*/) {
    // Filled with the currency and purchase work.
}
