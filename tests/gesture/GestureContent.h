#pragma once
// The gesture patterns shipped in content/gestures, as the tests load them.

#include <array>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gesture/GesturePattern.h"

namespace content {

inline const std::array<const char*, 4> kLocations = {"london", "losangeles", "newyork", "paris"};
constexpr int kPatternsPerLocation = 3;

inline std::string PatternName(const char* location, int index) {
    return std::string(location) + "_" + std::to_string(index);
}

// The pattern in content/gestures/<name>.json; none when missing or malformed.
inline std::shared_ptr<GesturePattern> LoadPattern(const std::string& name) {
    std::ifstream in(std::string(CATWALK_SOURCE_DIR) + "/content/gestures/" + name + ".json");
    if (!in) return nullptr;
    std::stringstream text;
    text << in.rdbuf();
    return GesturePattern::FromJson(text.str(), name);
}

// The patterns of one location in index order (none for any that failed to load).
inline std::vector<std::shared_ptr<GesturePattern>> LocationPatterns(const char* location) {
    std::vector<std::shared_ptr<GesturePattern>> out;
    for (int i = 0; i < kPatternsPerLocation; ++i) out.push_back(LoadPattern(PatternName(location, i)));
    return out;
}

}  // namespace content
