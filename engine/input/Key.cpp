/*
 * Converts between Key values and their names through one table indexed by the enumerator's
 * number, so a real key's name from ToString reads back through KeyFromName.
 */
#include "engine/input/Key.h"

#include <array>

namespace eng {
namespace {

// Must follow the enum's order; a missing entry would leave a null pointer at the end.
constexpr std::array<const char*, kKeyCount> kNames = {
    "None",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "Space", "Escape", "Return", "Backspace", "Tab",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

}  // namespace

const char* ToString(Key key) {
    int i = static_cast<int>(key);
    if (i < 0 || i >= kKeyCount) return "Unknown";
    return kNames[static_cast<size_t>(i)];
}

std::optional<Key> KeyFromName(std::string_view name) {
    // Starts at 1, so "None" gives no key.
    for (int i = 1; i < kKeyCount; ++i)
        if (name == kNames[static_cast<size_t>(i)]) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace eng
