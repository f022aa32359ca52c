#include "scoring/FashionTrendController.h"

void FashionTrendController::SetCustomTrends(const PredefinedFashionTrendData& /*trendData*/) {
    // Filled with the fashion-trend work.
}

void FashionTrendController::CheckCustomTrends() {
    // Filled with the fashion-trend work.
}

bool FashionTrendController::ChooseNewTrend(bool /*useSaved*/) {
    // Filled with the fashion-trend work.
    return false;
}

void FashionTrendController::UseTutorialTrend() {
    // Filled with the fashion-trend work.
}

int32_t FashionTrendController::GetMatchingTrendCount(const std::vector<std::string>& /*keywords*/) const {
    // Filled with the fashion-trend work.
    return 0;
}

std::string FashionTrendController::GetTrendName() const {
    // Filled with the fashion-trend work.
    return {};
}

std::string FashionTrendController::GetTrendsAsString() const {
    // Filled with the fashion-trend work.
    return {};
}

void FashionTrendController::ResetSavedTrends() {
    // Filled with the fashion-trend work.
}
