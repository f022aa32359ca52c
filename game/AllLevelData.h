#pragma once
// Level texts and speeds of the title-data key "LevelData". Member names are the JSON member
// names; the records have no defaults of their own (empty texts and lists, zero numbers).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LevelData {
    std::string Name;   // -> RunwayPath.levelName
    std::string Desc;   // -> levelDescription
    std::string Quote;  // -> levelQuote
    float Speed = 0;             // -> gameSpeed
    float SpeedEaseBack = 0;     // -> gameSpeedEaseBack
    float SpeedEaseBackMin = 0;  // -> gameSpeedEaseBackMin
    float PoseTime = 0;          // -> poseTime
    std::vector<std::string> ObstacleTypes;  // obstacle resources; non-empty replaces the templates
    int32_t MinObstacles = 0;
    int32_t MaxObstacles = 0;
};

struct LocationData {
    std::string Name;                   // -> RunwayPath.locationName
    std::vector<std::string> Gestures;  // gesture-pattern resources of the location's poses
    // In the order of the location's level list; an entry is absent where the JSON holds null.
    std::vector<std::optional<LevelData>> Levels;
};

struct AllLevelData {
    // One per location in GameController::Locations order; an entry is absent where the JSON
    // holds null.
    std::vector<std::optional<LocationData>> Locations;

    // --- JSON (AllLevelData.cpp) ---
    // A new record read from json; nullopt (after an error line) when json is not a JSON object.
    static std::optional<AllLevelData> CreateFromJSON(const std::string& json);
};
