#include "game/ClothingCustomData.h"

std::optional<ClothingCustomData> ClothingCustomData::CreateFromJSON(const std::string& /*json*/) {
    // Filled with the title-data work.
    return std::nullopt;
}
