#pragma once
// Decides the current fashion trends: a predefined trend of today, the trends saved for the
// current location, or a fresh random draw; and counts how many keywords match them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "scoring/PredefinedFashionTrendData.h"

class FashionTrendController : public eng::Component {
public:
    std::array<char, 2> delimiters{',', ' '};  // splits a saved trend text
    std::vector<std::string> trendColors;  // set in the scene; at least one entry
    std::vector<std::string> trendStyles;  // set in the scene; at least one entry
    std::vector<std::string> trendMisc;    // set in the scene; at least one entry
    int32_t curTrendColor = 0;
    int32_t curTrendStyle = 0;
    int32_t curTrendMisc = 0;
    std::vector<std::string> curTrends;  // none (empty) until the first choice
    std::string curTrendsAsString;       // joined with "," and no spaces
    std::string savedTrends;             // kept for the current location; same form
    int32_t wtChangeRate = 3;            // World Tour games per trend change
    std::string tutorialItem;            // catalog item id; set in the scene
    std::vector<std::string> tutorialTrends;  // set in the scene
    std::optional<PredefinedFashionTrendData> customTrends;  // none until title data brings them
    int32_t activeCustomTrend = -1;  // index into customTrends.Trends; -1 none

    // --- Fashion trends (FashionTrendController.cpp) ---
    void SetCustomTrends(const PredefinedFashionTrendData& trendData);
    void CheckCustomTrends();
    // True when the chosen trends are new to the player.
    bool ChooseNewTrend(bool useSaved);
    void UseTutorialTrend();
    int32_t GetMatchingTrendCount(const std::vector<std::string>& keywords) const;
    std::string GetTrendName() const;
    std::string GetTrendsAsString() const;
    void ResetSavedTrends();

    // The keyword lists, tutorial item and tutorial trends from content "trends/<name>"; false
    // (after an error line, changing nothing) when it is missing, unreadable or has an empty list.
    bool LoadTrendContent(std::string_view name);
};
