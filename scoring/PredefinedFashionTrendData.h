#pragma once
// Predefined fashion trends: the JSON text of the title-data key "PredefinedFashionTrends".
// Member names are the JSON member names; absent members keep the defaults below.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"

struct TrendData {
    std::string Name;         // shown in the wardrobe while the trend is active
    std::string Description;  // not shown
    int32_t DayOfYear = 0;    // -1: active between the two times; else that day of the year (local)
    std::string StartTimeString;  // local date-time text, inclusive
    std::string EndTimeString;    // local date-time text, exclusive
    std::vector<std::string> Keywords;
    // Parsed forms of the two texts; not read from the JSON.
    eng::DateTime StartTime;
    eng::DateTime EndTime;
};

struct PredefinedFashionTrendData {
    std::vector<TrendData> Trends;  // in priority order

    // --- JSON (PredefinedFashionTrendData.cpp) ---
    // A new record read from json; nullopt (after an error line) when json is not a JSON object.
    static std::optional<PredefinedFashionTrendData> CreateFromJSON(const std::string& json);
};
