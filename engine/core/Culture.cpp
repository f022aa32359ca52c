/*
 * Turns numbers and date-times into text and reads such text back under one fixed set of
 * conventions: point for decimals, comma for groups, month/day/year or ISO dates. The character
 * tests are plain ASCII comparisons and the digits go through std::to_chars and std::from_chars,
 * so the process locale has no effect. The short public functions at the end pick the options and
 * hand over to shared helpers: FormatFixed and FormatGeneral for output, ParseFloating,
 * ParseIntegral and a Cursor-driven pair of date readers for input. Parsers trim outer blanks,
 * then must match the whole remaining text, and give an empty optional otherwise. No state is kept
 * between calls.
 */
#include "engine/core/Culture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace eng::Culture {
namespace {

// Spelled as UTF-8 bytes, so the text does not depend on the encoding the compiler assumes.
// ParseFloating accepts the same bytes after its optional sign, so both infinities read back.
constexpr std::string_view kInfinity = "\xE2\x88\x9E";  // "∞"
constexpr std::string_view kNegInfinity = "-\xE2\x88\x9E";
// Bounds the digit buffer in FormatFixed: 309 integer digits, a point, up to 100 decimals on the
// tie path and one carry digit make 411 characters, inside its 512.
constexpr int kMaxDecimals = 99;

// Unlike std::isdigit, this needs no cast for bytes above 0x7F: signed or unsigned, they fall
// outside the range, so UTF-8 text is simply not a digit.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Returns a view into the caller's characters, so it lives only as long as they do. Text made of
// blanks alone becomes empty, which the parsers then reject.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds ASCII letters only; other bytes must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// ---------------------------------------------------------------- fixed-point text

// Sign, integer digits with "," every three, then the point and decimals as they are.
std::string LayoutFixed(bool negative, const char* begin, const char* end, bool grouped) {
    // Without a point, find returns end, so every character counts as an integer digit and the
    // final append adds nothing.
    const char* point = std::find(begin, end, '.');
    // A value that rounds to zero has no sign.
    const bool allZero = std::all_of(begin, end, [](char c) { return c == '0' || c == '.'; });
    const size_t intDigits = static_cast<size_t>(point - begin);
    std::string out;
    out.reserve(static_cast<size_t>(end - begin) + intDigits / 3 + 1);
    if (negative && !allZero) out.push_back('-');
    for (size_t i = 0; i < intDigits; ++i) {
        // A comma goes in front of a digit when the number of integer digits still to come, this
        // one included, is a multiple of three. For 1234567 that is at i = 1 (6 left) and i = 4 (3
        // left), giving 1,234,567.
        if (grouped && i > 0 && (intDigits - i) % 3 == 0) out.push_back(',');
        out.push_back(begin[i]);
    }
    out.append(point, end);
    return out;
}

// A tie at k decimals (the exact value halfway between two k-decimal numbers) happens only when
// |value| * 2^(k+1) is an odd integer; scaling by a power of two is exact.
bool IsTie(double magnitude, int decimals) {
    // Examples: 2.5 at 0 decimals scales to 5, which is odd, so it is a tie; 0.125 at 2 decimals
    // scales to 1, also a tie. 0.25 at 2 decimals scales to 2, which is even: it already fits and
    // needs no rounding.
    const double scaled = std::ldexp(magnitude, decimals + 1);
    // Scaling a huge value can overflow to infinity. Such a value is a whole number, so it cannot
    // be a tie.
    if (!std::isfinite(scaled) || scaled != std::trunc(scaled)) return false;
    return std::fmod(scaled, 2.0) == 1.0;
}

// "Nk" / "Fk": the exact decimal value of the double, rounded half away from zero.
std::string FormatFixed(double value, int decimals, bool grouped) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return std::string(value > 0 ? kInfinity : kNegInfinity);
    decimals = std::clamp(decimals, 0, kMaxDecimals);

    // Room for 309 integer digits, the point, the decimals and a carry digit in front.
    char digits[512];
    // Leaves digits[0] free, so that a carry out of the top digit can be written without moving
    // the rest.
    char* const first = digits + 1;
    // Rounding works on the magnitude and LayoutFixed adds the sign later, which is what makes
    // negative ties round away from zero too: -2.5 at 0 decimals gives -3.
    const double magnitude = std::fabs(value);
    if (!IsTie(magnitude, decimals)) {
        // Not a tie: the library's correctly rounded digits are the answer.
        const char* last =
            std::to_chars(first, digits + sizeof digits, magnitude, std::chars_format::fixed, decimals).ptr;
        return LayoutFixed(value < 0, first, last, grouped);
    }
    // A tie: one more decimal is exact and ends in 5. Drop it and round up by hand, so the result does
    // not depend on the library's tie rule (which is to even).
    char* last = std::to_chars(first, digits + sizeof digits, magnitude, std::chars_format::fixed, decimals + 1).ptr;
    --last;                     // the 5
    if (decimals == 0) --last;  // the point
    char* p = last;
    bool carry = true;
    // Adds one to the last kept digit and carries leftwards over nines, stepping over the point.
    // 0.125 at 2 decimals is written as 0.125, cut to 0.12 and raised to 0.13.
    while (carry && p != first) {
        --p;
        if (*p == '.') continue;
        if (*p == '9') {
            *p = '0';
        } else {
            ++*p;
            carry = false;
        }
    }
    const char* begin = first;
    // Still carrying here means every digit was a nine and is now a zero. 9.5 at 0 decimals is cut
    // to 9, becomes 0, and the spare slot in front turns it into 10.
    if (carry) {
        digits[0] = '1';
        begin = digits;
    }
    return LayoutFixed(value < 0, begin, last, grouped);
}

// ---------------------------------------------------------------- general text

// Shortest round-trip digits laid out the way the platform's general format does: plain up to
// `precision` integer digits (or more when the digits need them), scientific below 1E-04.
template <typename T>
std::string FormatGeneral(T value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return std::string(value > 0 ? kInfinity : kNegInfinity);
    // Zero is handled apart because it has no leading non-zero digit to scale by; negative zero
    // keeps its sign here, unlike in the fixed formats.
    if (value == 0) return std::signbit(value) ? "-0" : "0";

    char sci[64];
    const char* sciEnd = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    // sci holds [-]d[.ddd]e(+|-)xx
    const char* p = sci;
    const bool negative = *p == '-';
    if (negative) ++p;
    // Shortest round-trip output needs at most 17 significant digits for a double and 9 for a
    // float, so 32 is ample.
    char digits[32];
    int count = 0;
    for (; p != sciEnd && *p != 'e'; ++p) {
        if (IsDigit(*p)) digits[count++] = *p;
    }
    int exponent = 0;
    if (p != sciEnd) {
        ++p;  // 'e'
        const bool negExp = *p == '-';
        // The exponent's sign must be skipped by hand, since std::from_chars does not accept a
        // leading plus.
        ++p;  // sign
        std::from_chars(p, sciEnd, exponent);
        if (negExp) exponent = -exponent;
    }

    std::string out;
    out.reserve(32);
    if (negative) out.push_back('-');
    const int scale = exponent + 1;  // digits before the point
    // With precision 15, 1e14 has scale 15 and is written out in full, while 1e15 has scale 16 and
    // becomes 1E+15. A 16-digit value such as 1234567890123456 stays plain because its own digit
    // count raises the limit. At the small end 0.0001 has scale -3 and stays plain; 0.00001 has
    // scale -4 and becomes 1E-05.
    if (scale > std::max(count, precision) || scale < -3) {
        out.push_back(digits[0]);
        if (count > 1) {
            out.push_back('.');
            out.append(digits + 1, digits + count);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        const int absExp = exponent < 0 ? -exponent : exponent;
        // The exponent has at least two digits, so 5 is written as 05; three-digit exponents are
        // written as they are.
        if (absExp < 10) out.push_back('0');
        char expText[8];
        out.append(expText, std::to_chars(expText, expText + sizeof expText, absExp).ptr);
    } else if (scale <= 0) {
        // -scale is the number of zeros between the point and the first significant digit: 0.0012
        // has digits 12 and scale -2, so two zeros go in.
        out.append("0.");
        out.append(static_cast<size_t>(-scale), '0');
        out.append(digits, digits + count);
    } else if (scale >= count) {
        out.append(digits, digits + count);
        // Pads whole numbers whose trailing zeros the shortest digits left out: 1200 arrives as 12
        // with scale 4.
        out.append(static_cast<size_t>(scale - count), '0');
    } else {
        out.append(digits, digits + scale);
        out.push_back('.');
        out.append(digits + scale, digits + count);
    }
    return out;
}

// ---------------------------------------------------------------- number parsing

// [blanks][sign](Infinity|∞|NaN | digits[,digits...][.digits][(e|E)[sign]digits])[blanks]
// Group separators may follow the first digit of the integer part, anywhere before the point.
template <typename T>
std::optional<T> ParseFloating(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    // The sign has been removed by now, so a signed NaN is accepted and its sign is dropped.
    if (EqualsIgnoreCase(s, "NaN")) return std::numeric_limits<T>::quiet_NaN();
    if (EqualsIgnoreCase(s, "Infinity") || s == kInfinity) {
        return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    }

    const size_t n = s.size();
    size_t i = 0;
    size_t mantissaDigits = 0;
    bool hasGroups = false;
    // Decimal position of the first non-zero digit, to tell underflow from overflow.
    long long leadExponent = 0;
    bool seenNonZero = false;
    size_t intDigits = 0;
    for (; i < n; ++i) {
        const char c = s[i];
        if (IsDigit(c)) {
            if (c != '0' && !seenNonZero) {
                seenNonZero = true;
                leadExponent = 0;
            } else if (seenNonZero) {
                // Each integer digit after the first non-zero one moves that digit one decimal
                // place up: 123 ends with 2, and 0.05 gets -2 from the loop after the point.
                ++leadExponent;
            }
            ++intDigits;
        } else if (c == ',' && intDigits > 0) {
            hasGroups = true;
        } else {
            break;
        }
    }
    mantissaDigits = intDigits;
    if (i < n && s[i] == '.') {
        ++i;
        long long position = 0;
        for (; i < n && IsDigit(s[i]); ++i) {
            --position;
            ++mantissaDigits;
            if (s[i] != '0' && !seenNonZero) {
                seenNonZero = true;
                leadExponent = position;
            }
        }
    }
    // Digits on one side of the point are enough, so ".5" and "5." pass while "." alone fails.
    // This also keeps words that std::from_chars would take by itself, such as "inf", from
    // reaching it.
    if (mantissaDigits == 0) return std::nullopt;
    const size_t mantissaEnd = i;
    long long exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        bool negExp = false;
        if (j < n && (s[j] == '+' || s[j] == '-')) {
            negExp = s[j] == '-';
            ++j;
        }
        if (j < n && IsDigit(s[j])) {
            for (; j < n && IsDigit(s[j]); ++j) {
                // Stops growing once it reaches a billion, so a very long exponent cannot overflow
                // the integer. The value is used only to tell tiny from huge; std::from_chars
                // reads the real exponent from the text.
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[j] - '0');
            }
            if (negExp) exponent = -exponent;
            i = j;
        }
    }
    // An "e" with no digits after it was not consumed above, so text like "1e" or "1e+" is refused
    // here, as is any other leftover.
    if (i != n) return std::nullopt;

    std::string_view number = s;  // mantissa and exponent, without sign
    std::string cleaned;
    if (hasGroups) {
        cleaned.reserve(n);
        for (size_t k = 0; k < n; ++k) {
            // std::from_chars stops at a comma, so the separators are removed into a copy that
            // must outlive the call below; number points into it.
            if (k >= mantissaEnd || s[k] != ',') cleaned.push_back(s[k]);
        }
        number = cleaned;
    }
    T value{};
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small to represent reads as zero; too large is an overflow.
        if (seenNonZero && leadExponent + exponent < 0) return negative ? -T(0) : T(0);
        return std::nullopt;
    }
    if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return std::nullopt;
    return negative ? -value : value;
}

// [blanks][sign]digits[blanks]; with grouping, "," may follow the first digit.
template <typename T>
std::optional<T> ParseIntegral(std::string_view text, bool allowGroups) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    using U = std::make_unsigned_t<T>;
    // The negative side reaches one further than the positive one: for int32_t the limits are
    // 2147483648 and 2147483647. Working in the unsigned type lets the larger magnitude fit.
    const U limit = negative ? static_cast<U>(static_cast<U>(std::numeric_limits<T>::max()) + 1)
                             : static_cast<U>(std::numeric_limits<T>::max());
    U magnitude = 0;
    size_t digits = 0;
    for (const char c : s) {
        if (IsDigit(c)) {
            const U d = static_cast<U>(c - '0');
            // Tests magnitude * 10 + d against the limit before computing it, so nothing wraps.
            // With 214748364 read and 8 next, the negative limit allows (2147483648 - 8) / 10 =
            // 214748364 and passes; the positive limit allows 214748363 and fails.
            if (magnitude > (limit - d) / 10) return std::nullopt;
            magnitude = static_cast<U>(magnitude * 10 + d);
            ++digits;
        } else if (c == ',' && allowGroups && digits > 0) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    // Covers empty text, blanks and a lone sign.
    if (digits == 0) return std::nullopt;
    if (negative) return static_cast<T>(U(0) - magnitude);  // two's complement, covers the minimum
    return static_cast<T>(magnitude);
}

// ---------------------------------------------------------------- date-time parsing

class Cursor {
public:
    explicit Cursor(std::string_view s) : s_(s) {}
    bool AtEnd() const { return i_ >= s_.size(); }
    // Returning a NUL at the end lets Eat, Number and Fraction test the next character without a
    // separate bounds check.
    char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++i_;
        return true;
    }
    // Between minCount and maxCount digits; fails on fewer, stops after maxCount.
    bool Number(int minCount, int maxCount, int& out) {
        int value = 0;
        int count = 0;
        while (count < maxCount && IsDigit(Peek())) {
            value = value * 10 + (s_[i_] - '0');
            ++i_;
            ++count;
        }
        out = value;
        return count >= minCount;
    }
    size_t SkipBlanks() {
        const size_t start = i_;
        while (!AtEnd() && IsBlank(s_[i_])) ++i_;
        return i_ - start;
    }
    bool EatWordIgnoreCase(std::string_view word) {
        if (s_.size() - i_ < word.size() || !EqualsIgnoreCase(s_.substr(i_, word.size()), word)) return false;
        i_ += word.size();
        return true;
    }
    // Fraction digits after the point, as ticks (seven digits), rounded on the eighth.
    bool Fraction(int64_t& ticks) {
        int64_t value = 0;
        int count = 0;
        bool roundUp = false;
        while (IsDigit(Peek())) {
            if (count < 7) {
                value = value * 10 + (s_[i_] - '0');
            } else if (count == 7) {
                roundUp = s_[i_] >= '5';
            }
            ++i_;
            ++count;
        }
        if (count == 0) return false;
        // Short fractions are scaled up to seven digits: ".5" becomes 5000000 ticks.
        for (int k = count; k < 7; ++k) value *= 10;
        // Rounding may give 10000000, a full second, as for ".99999995". Build adds the result to
        // a tick count, so it carries into the seconds and beyond by itself.
        ticks = value + (roundUp ? 1 : 0);
        return true;
    }

private:
    std::string_view s_;
    size_t i_ = 0;
};

// The defaults matter: a text with a date alone leaves the time at midnight, and one without an
// offset leaves hasOffset false.
struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int64_t fractionTicks = 0;
    bool hasOffset = false;
    int offsetMinutes = 0;  // local minus UTC
};

std::optional<DateTime> Build(const Fields& f) {
    // Both readers check little more than digit counts, so this is where a month 13 or hour 25 is
    // refused, before the constructor sees it.
    if (!DateTime::IsValidDate(f.year, f.month, f.day, f.hour, f.minute, f.second)) return std::nullopt;
    const DateTime base(f.year, f.month, f.day, f.hour, f.minute, f.second);
    int64_t ticks = base.Ticks() + f.fractionTicks;
    if (!f.hasOffset) {
        if (ticks > DateTime::MaxTicks) return std::nullopt;
        return DateTime(ticks, DateTimeKind::Unspecified);
    }
    // Local time minus its offset gives UTC: 12:00+02:00 becomes 10:00. The shift can leave the
    // supported range at either end, so both bounds are checked afterwards.
    ticks -= static_cast<int64_t>(f.offsetMinutes) * DateTime::TicksPerMinute;
    if (ticks < 0 || ticks > DateTime::MaxTicks) return std::nullopt;
    return DateTime(ticks, DateTimeKind::Utc);
}

// yyyy-MM-dd[(T| )HH:mm[:ss[.fraction]][Z|(+|-)HH[[:]mm]]]
std::optional<DateTime> ParseIso(Cursor& c) {
    Fields f;
    if (!c.Number(4, 4, f.year) || !c.Eat('-') || !c.Number(2, 2, f.month) || !c.Eat('-') || !c.Number(2, 2, f.day)) {
        return std::nullopt;
    }
    if (c.AtEnd()) return Build(f);
    if (!c.Eat('T') && !c.Eat(' ')) return std::nullopt;
    if (!c.Number(2, 2, f.hour) || !c.Eat(':') || !c.Number(2, 2, f.minute)) return std::nullopt;
    if (c.Eat(':')) {
        if (!c.Number(2, 2, f.second)) return std::nullopt;
        // A point must be followed by at least one digit.
        if (c.Eat('.') && !c.Fraction(f.fractionTicks)) return std::nullopt;
    }
    if (c.Eat('Z') || c.Eat('z')) {
        // Z means an offset of zero, so offsetMinutes keeps its default and the result is marked
        // as UTC.
        f.hasOffset = true;
    } else if (c.Peek() == '+' || c.Peek() == '-') {
        const bool negative = c.Peek() == '-';
        c.Eat(c.Peek());
        int hours = 0;
        int minutes = 0;
        if (!c.Number(2, 2, hours)) return std::nullopt;
        if (c.Eat(':')) {
            if (!c.Number(2, 2, minutes)) return std::nullopt;
        } else if (IsDigit(c.Peek()) && !c.Number(2, 2, minutes)) {
            return std::nullopt;
        }
        // The last test is what stops 14:01 to 14:59, which pass the first two.
        if (hours > 14 || minutes > 59 || hours * 60 + minutes > 14 * 60) return std::nullopt;
        f.hasOffset = true;
        f.offsetMinutes = (negative ? -1 : 1) * (hours * 60 + minutes);
    }
    if (!c.AtEnd()) return std::nullopt;
    return Build(f);
}

// M/d/yyyy[ h:mm[:ss][ (AM|PM)]] with the hour 0-23 when there is no designator.
std::optional<DateTime> ParseUs(Cursor& c) {
    Fields f;
    if (!c.Number(1, 2, f.month) || !c.Eat('/') || !c.Number(1, 2, f.day) || !c.Eat('/') || !c.Number(4, 4, f.year)) {
        return std::nullopt;
    }
    if (c.AtEnd()) return Build(f);
    if (c.SkipBlanks() == 0) return std::nullopt;
    if (!c.Number(1, 2, f.hour) || !c.Eat(':') || !c.Number(2, 2, f.minute)) return std::nullopt;
    if (c.Eat(':') && !c.Number(2, 2, f.second)) return std::nullopt;
    // Blanks before the designator are optional, so "1:05PM" reads the same as "1:05 PM".
    c.SkipBlanks();
    const bool am = c.EatWordIgnoreCase("AM");
    const bool pm = !am && c.EatWordIgnoreCase("PM");
    if (am || pm) {
        // With a designator, 12 AM becomes hour 0, 12 PM stays 12 and 1 PM becomes 13. A text such
        // as "13:00 PM" is refused; without a designator, 13 is left for Build to check.
        if (f.hour > 12) return std::nullopt;
        if (am && f.hour == 12) f.hour = 0;
        if (pm && f.hour < 12) f.hour += 12;
    }
    if (!c.AtEnd()) return std::nullopt;
    return Build(f);
}

void AppendInt(std::string& out, int v) {
    char buf[16];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Expects 0 to 99; a larger value would give a first character that is not a digit.
void AppendTwoDigits(std::string& out, int v) {
    out.push_back(static_cast<char>('0' + v / 10));
    out.push_back(static_cast<char>('0' + v % 10));
}

}  // namespace

std::string N0(double value) { return FormatFixed(value, 0, true); }
std::string N2(double value) { return FormatFixed(value, 2, true); }
std::string N(double value, int decimals) { return FormatFixed(value, decimals, true); }
std::string F(double value, int decimals) { return FormatFixed(value, decimals, false); }

// The second argument does not round: the digits are always the shortest that read back to the
// same value. It sets only how long a whole number may grow before scientific form, so 1e7 prints
// as 10000000 for a double and 1E+07 for a float.
std::string General(double value) { return FormatGeneral(value, 15); }
std::string General(float value) { return FormatGeneral(value, 7); }

// Writes month/day/year with a 12-hour clock, a form ParseUs reads back. Fractions of a second and
// the kind are not written, so they are lost on the way.
std::string DateTimeG(const DateTime& value) {
    std::string out;
    out.reserve(24);
    AppendInt(out, value.Month());
    out.push_back('/');
    AppendInt(out, value.Day());
    out.push_back('/');
    const int year = value.Year();
    // Two pairs pad the year to four digits, which ParseUs insists on: year 5 is written 0005.
    AppendTwoDigits(out, year / 100);
    AppendTwoDigits(out, year % 100);
    out.push_back(' ');
    const int hour = value.Hour();
    // Hours 0 and 12 both show as 12, told apart by AM and PM; 13 shows as 1.
    AppendInt(out, hour % 12 == 0 ? 12 : hour % 12);
    out.push_back(':');
    AppendTwoDigits(out, value.Minute());
    out.push_back(':');
    AppendTwoDigits(out, value.Second());
    out.append(hour < 12 ? " AM" : " PM");
    return out;
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
    const std::string_view s = Trim(text);
    // Four digits then '-' is the ISO form; everything else must be month/day/year.
    const bool iso = s.size() >= 5 && IsDigit(s[0]) && IsDigit(s[1]) && IsDigit(s[2]) && IsDigit(s[3]) && s[4] == '-';
    // Works on the trimmed view, because both readers demand that nothing is left at the end.
    Cursor c(s);
    return iso ? ParseIso(c) : ParseUs(c);
}

std::optional<double> ParseDouble(std::string_view text) { return ParseFloating<double>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseFloating<float>(text); }
std::optional<int32_t> ParseInt(std::string_view text) { return ParseIntegral<int32_t>(text, false); }
std::optional<int64_t> ParseInt64(std::string_view text) { return ParseIntegral<int64_t>(text, false); }
// The grouped variants accept commas after the first digit without checking their spacing, so
// "1,234" and "12,34" both read as 1234. The plain ones refuse any comma.
std::optional<int32_t> ParseIntGrouped(std::string_view text) { return ParseIntegral<int32_t>(text, true); }
std::optional<int64_t> ParseInt64Grouped(std::string_view text) { return ParseIntegral<int64_t>(text, true); }

std::optional<bool> ParseBool(std::string_view text) {
    std::string_view s = Trim(text);
    // The platform also ignores trailing NUL characters.
    while (!s.empty() && s.back() == '\0') s.remove_suffix(1);
    // Only these two words count, in any letter case; "1", "0" and empty text give an empty
    // optional, which callers must tell apart from false.
    if (EqualsIgnoreCase(s, "True")) return true;
    if (EqualsIgnoreCase(s, "False")) return false;
    return std::nullopt;
}

}  // namespace eng::Culture
