#pragma once
// en-US number and date-time text, as the game shows and stores them.
// Parsing never throws: a text that does not parse gives std::nullopt.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"

namespace eng::Culture {

// "N0": thousands separators, no decimals, rounded half away from zero (1234567.5 -> "1,234,568").
std::string N0(double value);
// "N2": thousands separators, two decimals (1234.56 -> "1,234.56").
std::string N2(double value);
// "Nk" / "Fk": k decimals (0..99), with / without thousands separators ("F1": 1.25 -> "1.3").
// Rounding works on the exact value of the double; a negative value that rounds to zero shows "0".
std::string N(double value, int decimals);
std::string F(double value, int decimals);

// General number text: the shortest text that reads back to the same value
// (250 -> "250", 0.1 -> "0.1", 1e15 -> "1E+15", 1e-5 -> "1E-05"). Scientific from 1E-05 down, and
// from 1E+15 up (1E+07 for floats) unless the round-trip digits themselves are longer.
// NaN -> "NaN", infinities -> "∞" / "-∞", -0.0 -> "-0".
std::string General(double value);
std::string General(float value);

// General date-time text "G": "1/1/1970 12:00:00 AM".
std::string DateTimeG(const DateTime& value);

// Parses "G" text ("1/1/1970 12:00:00 AM"), short dates ("01/01/1970"), 24-hour times
// ("1/1/1970 13:05:00") and ISO 8601 ("1970-01-01T00:00:00Z", with optional fraction).
// "Z" and offset forms give a Utc value converted to UTC; the others are Unspecified.
// An impossible calendar date ("2/30/2026") or any trailing text gives std::nullopt.
std::optional<DateTime> ParseDateTime(std::string_view text);

// Number parsing with en-US rules (leading/trailing blanks allowed, thousands separators allowed
// for doubles, no trailing garbage). A value too large for the type gives std::nullopt; one too
// small for a double or float reads as zero. Doubles and floats also read "NaN", "Infinity", "∞".
std::optional<double> ParseDouble(std::string_view text);
std::optional<int32_t> ParseInt(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
// Whole numbers that may carry thousands separators ("1,500"), as prices are written.
std::optional<int32_t> ParseIntGrouped(std::string_view text);
std::optional<int64_t> ParseInt64Grouped(std::string_view text);
// "True"/"False" in any case.
std::optional<bool> ParseBool(std::string_view text);

}  // namespace eng::Culture
