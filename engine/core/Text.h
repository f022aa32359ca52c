/*
 * Builds a string from values of mixed types. Cat passes its arguments in order to AppendAny,
 * which picks a conversion at compile time and hands the result to an AppendText overload.
 */
#pragma once
// Text concatenation with the game's conventions for values:
// numbers in general number text, booleans "True"/"False", enumerations through
// a ToString(value) overload found next to the enumeration.
//   Cat("numObstaclePos=", n, " choice=", index)

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

void AppendText(std::string& out, std::string_view s);
void AppendText(std::string& out, const char* s);
void AppendText(std::string& out, const std::string& s);
void AppendText(std::string& out, char c);
void AppendText(std::string& out, bool b);
void AppendText(std::string& out, int32_t v);
void AppendText(std::string& out, uint32_t v);
void AppendText(std::string& out, int64_t v);
void AppendText(std::string& out, uint64_t v);
void AppendText(std::string& out, float v);
void AppendText(std::string& out, double v);

// Also met by a ToString that returns const char*, since that converts to std::string.
template <typename T>
concept HasToString = requires(const T& v) {
    { ToString(v) } -> std::convertible_to<std::string>;
};

template <typename T>
void AppendAny(std::string& out, const T& v) {
    // int64_t names only one of long and long long; the cast sends both to the same overload
    // instead of leaving the other one ambiguous.
    if constexpr (std::is_same_v<T, long> || std::is_same_v<T, long long>) {
        AppendText(out, static_cast<int64_t>(v));
    } else if constexpr (std::is_same_v<T, unsigned long> || std::is_same_v<T, unsigned long long>) {
        AppendText(out, static_cast<uint64_t>(v));
    } else if constexpr (std::is_same_v<T, short> || std::is_same_v<T, signed char>) {
        // Small integers print as numbers: a signed char of 65 gives "65", while a plain char 'A'
        // reaches the last branch and gives "A".
        AppendText(out, static_cast<int32_t>(v));
    } else if constexpr (std::is_same_v<T, unsigned short> || std::is_same_v<T, unsigned char>) {
        AppendText(out, static_cast<uint32_t>(v));
    } else if constexpr (HasToString<T>) {
        AppendText(out, ToString(v));
    } else {
        AppendText(out, v);
    }
}

template <typename... Args>
std::string Cat(const Args&... args) {
    // No separator is added, and no arguments give an empty string: Cat("n=", 3, true) returns
    // "n=3True".
    std::string out;
    (AppendAny(out, args), ...);
    return out;
}

// "True" / "False".
inline const char* BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace eng
