#pragma once
// A clothing item's bonuses: the JSON object in its catalog entry's "CustomData". Member names
// are the JSON member names; all default to 0 or empty.

#include <optional>
#include <string>

struct ClothingCustomData {
    float StyleBonusCatchables = 0;
    float StyleBonusTurns = 0;
    float StyleBonusJumps = 0;
    float StyleBonusPoses = 0;
    float JumpModifier = 0;  // the largest worn value (at least 0) becomes the runner's jumpModifier
    float HighHeels = 0;     // any worn item above 0 makes the model walk in heels
    std::string FashionTrendKeywords;  // separated by commas and/or spaces

    // --- JSON (ClothingCustomData.cpp) ---
    // A new record read from json; nullopt (after an error line) when json is not a JSON object.
    static std::optional<ClothingCustomData> CreateFromJSON(const std::string& json);
};
