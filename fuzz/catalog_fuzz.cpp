// Feeds arbitrary text to the readers of a catalog item's custom data: the record of bonuses and
// trend keywords, and the map of texts the wardrobe reads its requirements from, plus the
// splitting of keyword and tag texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "game/ClothingCustomData.h"
#include "wardrobe/ClothingCatalog.h"

using fuzzing::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    const bool isObject = !doc.is_discarded() && doc.is_object();

    const auto record = ClothingCustomData::CreateFromJSON(text);
    Check(record.has_value() == isObject);
    if (record) {
        Check(record->JumpModifier == record->JumpModifier);
        size_t pieces = 0;
        for (const std::string& piece : ClothingCatalog::SplitKeywords(record->FashionTrendKeywords)) {
            Check(piece.find_first_of(", ") == std::string::npos);
            ++pieces;
        }
        Check(pieces >= 1);
    }
    const auto texts = ClothingCatalog::CustomDataTexts(text);
    Check(texts.has_value() == isObject);
    if (texts) Check(texts->size() == doc.size());
    ClothingCatalog::SplitKeywords(text);
    return 0;
}
