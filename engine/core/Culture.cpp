// Temporary minimal implementation; replaced by the full en-US culture.
#include "engine/core/Culture.h"

#include <charconv>

namespace eng::Culture {
std::string General(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}
std::string General(float value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}
}  // namespace eng::Culture
