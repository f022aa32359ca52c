#include "wardrobe/ClothingCatalog.h"

std::string ClothingCatalog::ItemId(std::string_view /*wornKey*/, std::string_view /*name*/) {
    // Filled with the clothing-catalog work.
    return {};
}

std::string ClothingCatalog::PieceResourceName(std::string_view /*itemId*/) {
    // Filled with the clothing-catalog work.
    return {};
}

std::string ClothingCatalog::ThumbnailResourceName(std::string_view /*itemId*/) {
    // Filled with the clothing-catalog work.
    return {};
}

bool ClothingCatalog::IsFaceItem(std::string_view /*itemId*/) {
    // Filled with the clothing-catalog work.
    return false;
}

std::vector<std::string> ClothingCatalog::SplitKeywords(std::string_view /*text*/) {
    // Filled with the clothing-catalog work.
    return {};
}
