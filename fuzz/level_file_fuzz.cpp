// Feeds arbitrary text to the level file and location file readers of the content folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "runway/LevelLoader.h"

using fuzzing::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto level = LevelFile::Parse(text, "fuzz/00.json")) {
        Check(level->gameSpeed == level->gameSpeed);
        for (const auto& p : level->waypoints) Check(p.x == p.x && p.y == p.y && p.z == p.z);
    }
    LocationFile::Parse(text, "fuzz/location.json");
    return 0;
}
