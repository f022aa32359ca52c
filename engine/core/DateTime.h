#pragma once
// A point in time with .NET-style ticks (100 ns since 0001-01-01 00:00:00) and a kind.
// The clock behind Now/UtcNow can be replaced (tests, replays).

#include <cstdint>
#include <functional>
#include <optional>

namespace eng {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000LL;  // 1970-01-01

    constexpr DateTime() = default;  // DateTime.MinValue
    explicit constexpr DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : ticks_(ticks), kind_(kind) {}
    // Calendar fields; an out-of-range field gives MinValue with a warning (use IsValidDate to check first).
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);
    static bool IsValidDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);  // 0 for a month or year out of range
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999LL;  // 9999-12-31 23:59:59.9999999

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue();
    static DateTime UtcNow();
    static DateTime Now();
    static DateTime FromUnixSeconds(double seconds, DateTimeKind kind = DateTimeKind::Utc);

    int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    DateTime WithKind(DateTimeKind kind) const { return DateTime(ticks_, kind); }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfYear() const;  // 1..366
    int DayOfWeek() const;  // 0 = Sunday
    DateTime Date() const;  // midnight of the same day, same kind

    DateTime AddTicks(int64_t ticks) const;
    DateTime AddHours(double hours) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(double days) const;
    DateTime AddMilliseconds(double milliseconds) const;
    // Results beyond MinValue / MaxValue are clamped to them (with a warning in the log).

    // Local <-> UTC with the clock's local offset. ToUniversalTime of a Utc value and
    // ToLocalTime of a Local value are unchanged; Unspecified is treated as the other kind.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    double UnixSeconds() const;

    // Comparisons look at ticks only, like .NET.
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

private:
    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// Difference of two date-times.
class TimeSpan {
public:
    constexpr TimeSpan() = default;
    explicit constexpr TimeSpan(int64_t ticks) : ticks_(ticks) {}
    // Fractions are kept to the tick; out-of-range or NaN amounts saturate (NaN gives zero).
    static TimeSpan FromHours(double h) { return FromUnits(h, DateTime::TicksPerHour); }
    static TimeSpan FromMinutes(double m) { return FromUnits(m, DateTime::TicksPerMinute); }
    static TimeSpan FromSeconds(double s) { return FromUnits(s, DateTime::TicksPerSecond); }
    static TimeSpan FromMilliseconds(double ms) { return FromUnits(ms, DateTime::TicksPerMillisecond); }
    static TimeSpan FromDays(double d) { return FromUnits(d, DateTime::TicksPerDay); }
    int64_t Ticks() const { return ticks_; }
    double TotalMilliseconds() const { return static_cast<double>(ticks_) / DateTime::TicksPerMillisecond; }
    double TotalHours() const { return static_cast<double>(ticks_) / DateTime::TicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(ticks_) / DateTime::TicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(ticks_) / DateTime::TicksPerSecond; }
    double TotalDays() const { return static_cast<double>(ticks_) / DateTime::TicksPerDay; }
    int Days() const { return static_cast<int>(ticks_ / DateTime::TicksPerDay); }
    int Hours() const { return static_cast<int>((ticks_ / DateTime::TicksPerHour) % 24); }
    int Minutes() const { return static_cast<int>((ticks_ / DateTime::TicksPerMinute) % 60); }
    int Seconds() const { return static_cast<int>((ticks_ / DateTime::TicksPerSecond) % 60); }
    int Milliseconds() const { return static_cast<int>((ticks_ / DateTime::TicksPerMillisecond) % 1000); }
    TimeSpan operator-() const { return TimeSpan(-ticks_); }
    friend TimeSpan operator+(const TimeSpan& a, const TimeSpan& b) { return TimeSpan(a.ticks_ + b.ticks_); }
    friend TimeSpan operator-(const TimeSpan& a, const TimeSpan& b) { return TimeSpan(a.ticks_ - b.ticks_); }
    friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
    friend auto operator<=>(const TimeSpan&, const TimeSpan&) = default;

private:
    static TimeSpan FromUnits(double amount, int64_t ticksPerUnit);
    int64_t ticks_ = 0;
};

inline TimeSpan operator-(const DateTime& a, const DateTime& b) { return TimeSpan(a.Ticks() - b.Ticks()); }
inline DateTime operator+(const DateTime& a, const TimeSpan& b) { return a.AddTicks(b.Ticks()); }
inline DateTime operator-(const DateTime& a, const TimeSpan& b) { return a.AddTicks(-b.Ticks()); }

// Where "now" comes from. Default: the system clock and the machine's time zone.
class Clock {
public:
    // Returns UTC ticks. Replace for tests and replays; pass nullptr to go back to the system clock.
    static void SetSource(std::function<int64_t()> utcTicksSource);
    // Fixed local offset from UTC in minutes; std::nullopt = the machine's time zone.
    static void SetLocalOffset(std::optional<int> minutes);
    static int64_t UtcTicks();
    // Offset of local time from UTC at the given UTC instant, in ticks.
    static int64_t LocalOffsetTicks(int64_t utcTicks);
};

}  // namespace eng
