/*
 * Converts between ISO 8601 text and 64-bit counts of milliseconds or 100 ns ticks. Both
 * directions meet in one form: whole seconds since 1970, negative before it, plus a fraction that
 * is never negative. Text passes through Parse and DaysFromCivil, numbers through Format and
 * CivilFromDays, and the public functions only change units and epoch.
 */
#include "backend/IsoTime.h"

#include <chrono>
#include <cstdio>

namespace backend {

namespace {

constexpr int64_t kTicksPerMs = 10'000;
constexpr int64_t kTicksPerSecond = 10'000'000;
// Ticks from 0001-01-01 to 1970-01-01: 62,135,596,800 seconds times 10,000,000.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000LL;
constexpr int64_t kSecondsPerDay = 86'400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years start in March here, so the leap day falls at the end and month lengths follow one
    // formula. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097
    // + 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. Day 0 gives doe 135080 and (135080 - 92 + 3
    // - 0) / 365 = 369, the yoe of the example above.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y += m <= 2;
}

// Rounds down where C++ division rounds toward zero: -1 ms becomes second -1 with 999 ms left
// over, not second 0 with -1 ms.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Needs m in 1..12; Parse tests the month before it calls this.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

bool Digits(std::string_view s, size_t pos, size_t count, int& out) {
    if (pos + count > s.size()) return false;
    int v = 0;
    for (size_t i = 0; i < count; ++i) {
        char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// Parses into seconds since the Unix epoch plus a fraction in ticks (0..9,999,999).
bool Parse(std::string_view s, int64_t& unixSeconds, int64_t& fractionTicks) {
    int year, month, day, hour, minute, second;
    // The length test must precede the direct indexing, which reads as far as s[16].
    if (!Digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, month) || s[7] != '-' ||
        !Digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || !Digits(s, 11, 2, hour) ||
        s[13] != ':' || !Digits(s, 14, 2, minute) || s[16] != ':' || !Digits(s, 17, 2, second))
        return false;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    size_t pos = 19;
    fractionTicks = 0;
    if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
        ++pos;
        size_t start = pos;
        int64_t scale = kTicksPerSecond / 10;
        // ".789" adds 7,000,000 + 800,000 + 90,000 ticks. After seven digits the scale is 0, so
        // further digits are accepted but add nothing.
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            fractionTicks += (s[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start) return false;
    }
    int64_t offsetSeconds = 0;
    if (pos < s.size()) {
        if (s[pos] == 'Z' || s[pos] == 'z') {
            ++pos;
        } else if (s[pos] == '+' || s[pos] == '-') {
            int oh, om;
            bool colon = pos + 3 < s.size() && s[pos + 3] == ':';
            if (!Digits(s, pos + 1, 2, oh) || !Digits(s, pos + (colon ? 4 : 3), 2, om) || oh > 23 || om > 59)
                return false;
            // Local time is ahead of UTC by a positive offset, hence the subtraction below:
            // 12:00:00+02:00 is 10:00:00 UTC.
            offsetSeconds = (oh * 3600 + om * 60) * (s[pos] == '-' ? -1 : 1);
            pos += colon ? 6 : 5;
        }
    }
    if (pos != s.size()) return false;
    unixSeconds = DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second - offsetSeconds;
    return true;
}

std::string Format(int64_t unixSeconds, int millis) {
    int64_t days = FloorDiv(unixSeconds, kSecondsPerDay);
    int64_t rest = unixSeconds - days * kSecondsPerDay;
    int64_t y;
    int m, d;
    CivilFromDays(days, y, m, d);
    // Out-of-range years replace the whole time, not just the year, which also keeps the text at
    // 24 characters for the buffer.
    if (y < 1) return "0001-01-01T00:00:00.000Z";
    if (y > 9999) return "9999-12-31T23:59:59.999Z";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", static_cast<int>(y), m, d,
                  static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60), millis);
    return buf;
}

}  // namespace

std::string IsoFromMs(int64_t ms) {
    int64_t seconds = FloorDiv(ms, 1000);
    return Format(seconds, static_cast<int>(ms - seconds * 1000));
}

std::optional<int64_t> MsFromIso(std::string_view text) {
    int64_t seconds, fraction;
    if (!Parse(text, seconds, fraction)) return std::nullopt;
    return seconds * 1000 + fraction / kTicksPerMs;
}

std::string IsoFromTicks(int64_t ticks) {
    int64_t unixTicks = ticks - kUnixEpochTicks;
    int64_t seconds = FloorDiv(unixTicks, kTicksPerSecond);
    // Ticks below a millisecond are dropped, so text written here and read back by TicksFromIso
    // can come out up to 9,999 ticks earlier.
    return Format(seconds, static_cast<int>((unixTicks - seconds * kTicksPerSecond) / kTicksPerMs));
}

std::optional<int64_t> TicksFromIso(std::string_view text) {
    int64_t seconds, fraction;
    if (!Parse(text, seconds, fraction)) return std::nullopt;
    return seconds * kTicksPerSecond + fraction + kUnixEpochTicks;
}

int64_t SystemNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace backend
