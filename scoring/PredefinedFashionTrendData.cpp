#include "scoring/PredefinedFashionTrendData.h"

std::optional<PredefinedFashionTrendData> PredefinedFashionTrendData::CreateFromJSON(const std::string& /*json*/) {
    // Filled with the fashion-trend work.
    return std::nullopt;
}
