#pragma once
// ISO 8601 UTC times as the back-end's wire format writes them, and the clock the service reads.
// Times inside the back-end are milliseconds since 1970-01-01 00:00:00 UTC.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// "2024-05-01T12:34:56.789Z". Years outside 1..9999 are clamped.
std::string IsoFromMs(int64_t ms);

// Accepts "YYYY-MM-DDTHH:MM:SS" (or a space for the T) with an optional fraction of any length,
// followed by "Z", "+hh:mm", "-hh:mm" or nothing (read as UTC). Anything else gives nullopt.
std::optional<int64_t> MsFromIso(std::string_view text);

// Same rules at .NET tick precision (100 ns since 0001-01-01), for the game's date-time type.
std::string IsoFromTicks(int64_t ticks);
std::optional<int64_t> TicksFromIso(std::string_view text);

// Milliseconds between 0001-01-01 and 1970-01-01 (the "never" sentinel of the wire format).
inline constexpr int64_t kMinValueMs = -62'135'596'800'000LL;

// The system clock in milliseconds.
int64_t SystemNowMs();
using NowFunction = std::function<int64_t()>;

}  // namespace backend
