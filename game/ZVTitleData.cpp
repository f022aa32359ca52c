#include "game/ZVTitleData.h"

std::optional<ZVTitleData> ZVTitleData::CreateFromJSON(const std::string& /*json*/) {
    // Filled with the title-data work.
    return std::nullopt;
}
