// Feeds arbitrary text to the reader of the model's pose table (content/animators/ModelPoses.json):
// it never throws, and every style it gives is one of the named poses.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/anim/HumanoidRig.h"
#include "runway/PoseStyles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& [pattern, style] : ParsePoseStyles(text, "fuzz"))
        if (style < 0 || style >= eng::kPoseStyleCount) __builtin_trap();
    return 0;
}
