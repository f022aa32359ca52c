// Feeds arbitrary text to the readers of the back-end's JSON records (tuning, level data,
// clothing custom data). Besides not crashing, each must give a record exactly when the text is
// a JSON object whose numbers a double holds, whatever its members hold.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "game/AllLevelData.h"
#include "game/ClothingCustomData.h"
#include "game/ZVTitleData.h"

using fuzzing::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    const bool isObject = !doc.is_discarded() && doc.is_object();

    const auto tuning = ZVTitleData::CreateFromJSON(text);
    Check(tuning.has_value() == isObject);
    if (tuning) Check(tuning->WorldTourGameSpeedMax == tuning->WorldTourGameSpeedMax);  // never NaN

    const auto levels = AllLevelData::CreateFromJSON(text);
    Check(levels.has_value() == isObject);
    if (levels) {
        for (const auto& location : levels->Locations) {
            if (!location) continue;
            for (const auto& level : location->Levels)
                if (level) Check(level->Speed == level->Speed);
        }
    }

    const auto clothing = ClothingCustomData::CreateFromJSON(text);
    Check(clothing.has_value() == isObject);
    return 0;
}
