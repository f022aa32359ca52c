#include "game/AllLevelData.h"

std::optional<AllLevelData> AllLevelData::CreateFromJSON(const std::string& /*json*/) {
    // Filled with the title-data work.
    return std::nullopt;
}
