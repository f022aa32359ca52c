#include "online/CurrencyStoreGUI.h"

void CurrencyStoreGUI::Open(eng::Ref<eng::Object> /*previousMenu*/) {
    // Filled with the coin-store work.
}

void CurrencyStoreGUI::Close() {
    // Filled with the coin-store work.
}

void CurrencyStoreGUI::UpdateCoinz() {
    // Filled with the coin-store work.
}

void CurrencyStoreGUI::SetupIAP() {
    // Filled with the coin-store work.
}

void CurrencyStoreGUI::InitiateBuyCoins(int32_t /*tier*/) {
    // Filled with the coin-store work.
}

bool CurrencyStoreGUI::IsInitialized() const {
    // Filled with the coin-store work.
    return false;
}

void CurrencyStoreGUI::OnInitialized(eng::StoreController* /*controller*/) {
    // Filled with the coin-store work.
}

void CurrencyStoreGUI::OnInitializeFailed(eng::InitializationFailureReason /*reason*/) {
    // Filled with the coin-store work.
}

eng::PurchaseProcessingResult CurrencyStoreGUI::ProcessPurchase(const eng::Product* /*product*/) {
    // Filled with the coin-store work.
    return eng::PurchaseProcessingResult::Complete;
}

void CurrencyStoreGUI::OnPurchaseFailed(const eng::Product* /*product*/, eng::PurchaseFailureReason /*reason*/) {
    // Filled with the coin-store work.
}
