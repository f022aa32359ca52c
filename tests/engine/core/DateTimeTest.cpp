/*
 * Checks date, time and duration arithmetic that rests on one number: ticks counted from the start
 * of year 1, 10,000 to the millisecond. Values are built from calendar fields, raw ticks or Unix
 * seconds, read back through getters, shifted by adds and converted between UTC and local time.
 * The current time and the conversions go through a shared Clock, whose source and local offset
 * some tests replace. Impossible or huge input is expected to give a defined value, often the
 * nearest end of the calendar.
 */
#include "engine/core/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/Log.h"

using eng::Clock;
using eng::DateTime;
using eng::DateTimeKind;
using eng::TimeSpan;

namespace {

// Every test leaves the clock as the system and the machine zone.
class DateTimeTest : public ::testing::Test {
protected:
    // Clock is reached through static calls, so an override left behind would leak into the next
    // test in the process. GoogleTest runs TearDown even after a fatal assertion.
    void TearDown() override {
        Clock::SetSource(nullptr);
        Clock::SetLocalOffset(std::nullopt);
    }
};

}  // namespace

TEST_F(DateTimeTest, KnownTickValues) {
    EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    // The constructor stops at milliseconds, and one millisecond is 10,000 ticks, so the
    // calendar's last tick lies 9,999 above 23:59:59.999.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks() + 9'999, DateTime::MaxValue().Ticks());
    EXPECT_EQ(DateTime::MinValue().Ticks(), 0);
    // 2000-01-01: 730119 days after year 1.
    EXPECT_EQ(DateTime(2000, 1, 1).Ticks(), 730'119 * DateTime::TicksPerDay);
}

TEST_F(DateTimeTest, EveryDayOfTheCalendarRoundTrips) {
    int year = 1;
    int month = 1;
    int day = 1;
    int dayOfYear = 1;
    const int64_t lastDay = DateTime::MaxTicks / DateTime::TicksPerDay;
    for (int64_t n = 0; n <= lastDay; ++n) {
        // The 13 hours place each value inside its day, so a time of day that spilled into the
        // date fields would show.
        const DateTime d(n * DateTime::TicksPerDay + 13 * DateTime::TicksPerHour);
        ASSERT_EQ(d.Year(), year) << n;
        ASSERT_EQ(d.Month(), month) << n;
        ASSERT_EQ(d.Day(), day) << n;
        ASSERT_EQ(d.DayOfYear(), dayOfYear) << n;
        // Weekdays count from 0 for Sunday and day 0 is a Monday: n = 0 gives 1, n = 6 gives 7 % 7
        // = 0.
        ASSERT_EQ(d.DayOfWeek(), static_cast<int>((n + 1) % 7)) << n;
        ASSERT_EQ(DateTime(year, month, day, 13).Ticks(), d.Ticks()) << n;
        // Step an independent calendar.
        ++dayOfYear;
        if (++day > DateTime::DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
                dayOfYear = 1;
            }
        }
    }
    // The step after 9999-12-31 leads to year 10000, so any other value means the loop ended on
    // the wrong day.
    EXPECT_EQ(year, 10000);
}

TEST_F(DateTimeTest, FieldsDayOfYearAndWeekday) {
    // The day of the year starts at 1 and includes the leap day: 1 March is 31 + 29 + 1 = 61 in
    // 2024, but 31 + 28 + 1 = 60 in 2100.
    const struct {
        DateTime value;
        int dayOfYear;
        int dayOfWeek;
    } cases[] = {
        {DateTime(2026, 1, 1), 1, 4},     // Thursday
        {DateTime(2024, 12, 31), 366, 2},  // leap year, Tuesday
        {DateTime(2025, 12, 31), 365, 3},
        {DateTime(2024, 3, 1), 61, 5},
        {DateTime(2100, 3, 1), 60, 1},     // not a leap year
        {DateTime(2000, 2, 29), 60, 2},
        {DateTime(1970, 1, 1), 1, 4},
        {DateTime(1, 1, 1), 1, 1},         // Monday
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.DayOfYear(), c.dayOfYear) << c.value.Year();
        EXPECT_EQ(c.value.DayOfWeek(), c.dayOfWeek) << c.value.Year();
    }
    const DateTime t(2026, 7, 4, 13, 5, 9, 321);
    EXPECT_EQ(t.Hour(), 13);
    EXPECT_EQ(t.Minute(), 5);
    EXPECT_EQ(t.Second(), 9);
    EXPECT_EQ(t.Millisecond(), 321);
    EXPECT_EQ(t.Date().Ticks(), DateTime(2026, 7, 4).Ticks());
    EXPECT_EQ(t.WithKind(DateTimeKind::Utc).Date().Kind(), DateTimeKind::Utc);
}

TEST_F(DateTimeTest, ValidityAndLeapYears) {
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_FALSE(DateTime::IsLeapYear(2100));
    EXPECT_TRUE(DateTime::IsValidDate(2028, 2, 29));
    EXPECT_FALSE(DateTime::IsValidDate(2027, 2, 29));
    EXPECT_FALSE(DateTime::IsValidDate(2026, 4, 31));
    EXPECT_FALSE(DateTime::IsValidDate(0, 1, 1));
    EXPECT_FALSE(DateTime::IsValidDate(10000, 1, 1));
    EXPECT_FALSE(DateTime::IsValidDate(2026, 13, 1));
    EXPECT_FALSE(DateTime::IsValidDate(2026, 1, 1, 24));
    EXPECT_FALSE(DateTime::IsValidDate(2026, 1, 1, 0, 60));
    EXPECT_FALSE(DateTime::IsValidDate(2026, 1, 1, 0, 0, -1));
    EXPECT_EQ(DateTime::DaysInMonth(2026, 0), 0);

    // The capture must exist before the bad date is built, because the constructor reports
    // impossible fields by logging and falls back to tick 0.
    eng::ScopedLogCapture log;
    const DateTime bad(2027, 2, 29);
    EXPECT_EQ(bad.Ticks(), 0);
    EXPECT_TRUE(log->ContainsPart("invalid calendar fields 2027-2-29"));
}

TEST_F(DateTimeTest, FieldGettersTolerateTicksOutsideTheCalendar) {
    // Raw ticks may lie outside the calendar, and the getters then answer for its nearest end: -5
    // reads as year 1, the largest int64 as December 9999.
    EXPECT_EQ(DateTime(-5).Year(), 1);
    EXPECT_EQ(DateTime(std::numeric_limits<int64_t>::max()).Year(), 9999);
    EXPECT_EQ(DateTime(std::numeric_limits<int64_t>::max()).Month(), 12);
}

TEST_F(DateTimeTest, AddHoursKeepsFractionsToTheMillisecond) {
    const DateTime start(2026, 3, 1, 12, 0, 0, 0, DateTimeKind::Utc);
    const DateTime later235 = start.AddHours(23.5);
    const DateTime later24 = start.AddHours(24);
    EXPECT_LT(later235, later24);
    EXPECT_EQ((later24 - later235).TotalMinutes(), 30.0);
    EXPECT_EQ((later24 - start).TotalHours(), 24.0);
    EXPECT_EQ(later235.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(later24.Day(), 2);

    EXPECT_EQ((start.AddHours(1.0 / 3) - start).Ticks(), 20 * DateTime::TicksPerMinute);
    EXPECT_EQ((start.AddHours(-1.5) - start).TotalMinutes(), -90.0);
    // Added amounts are rounded to whole milliseconds: 0.4 ms vanishes, 0.5 ms becomes 1, and the
    // 1.5 ms below becomes 2.
    EXPECT_EQ((start.AddSeconds(0.0004) - start).Ticks(), 0);
    EXPECT_EQ((start.AddSeconds(0.0005) - start).Ticks(), DateTime::TicksPerMillisecond);
    EXPECT_EQ(DateTime(2024, 2, 28).AddDays(1).Day(), 29);
    EXPECT_EQ(DateTime(2025, 12, 31, 23, 30).AddMinutes(45).Year(), 2026);
    EXPECT_EQ(start.AddMilliseconds(1.5).Millisecond(), 2);
}

TEST_F(DateTimeTest, AddsClampAtTheEndsOfTheCalendar) {
    eng::ScopedLogCapture log;
    EXPECT_EQ(DateTime::MaxValue().AddHours(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddTicks(-1), DateTime::MinValue());
    EXPECT_EQ(DateTime(2026, 1, 1).AddHours(1e300), DateTime::MaxValue());
    EXPECT_EQ(DateTime(2026, 1, 1).AddDays(-1e18), DateTime::MinValue());
    // MaxTicks plus the largest int64 does not fit in an int64, so the limit has to be found
    // without forming that sum.
    EXPECT_EQ(DateTime::MaxValue().AddTicks(std::numeric_limits<int64_t>::max()), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddTicks(std::numeric_limits<int64_t>::min()), DateTime::MinValue());
    // One log line per clamped add: three of the six adds above pass the upper end and three the
    // lower.
    EXPECT_EQ(log->Count("DateTime: result after 12/31/9999, clamped to MaxValue"), 3);
    EXPECT_EQ(log->Count("DateTime: result before 1/1/0001, clamped to MinValue"), 3);

    const DateTime d(2026, 1, 1);
    // NaN compares false with both limits, so a plain range check would not catch it. It has its
    // own message and leaves the value alone.
    EXPECT_EQ(d.AddHours(std::nan("")), d);
    EXPECT_TRUE(log->Contains("DateTime: cannot add NaN, value unchanged"));
}

TEST_F(DateTimeTest, ClockSourceFixesNow) {
    const int64_t fixed = DateTime(2026, 5, 6, 7, 8, 9).Ticks();
    // The source supplies UTC ticks and the offset is in minutes, so 120 puts Now() two hours
    // ahead of UtcNow().
    Clock::SetSource([fixed] { return fixed; });
    Clock::SetLocalOffset(120);
    EXPECT_EQ(DateTime::UtcNow().Ticks(), fixed);
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Now().Ticks(), fixed + 2 * DateTime::TicksPerHour);
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);

    Clock::SetSource(nullptr);
    const auto system = std::chrono::system_clock::now().time_since_epoch();
    const double systemSeconds = std::chrono::duration<double>(system).count();
    // Back on the system clock: same day as the machine says, no tighter claim.
    EXPECT_NEAR(DateTime::UtcNow().UnixSeconds(), systemSeconds, 86'400.0);
}

TEST_F(DateTimeTest, LocalAndUtcWithAFixedOffset) {
    Clock::SetLocalOffset(-300);
    const DateTime utc(2026, 1, 10, 12, 0, 0, 0, DateTimeKind::Utc);
    const DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.Hour(), 7);
    EXPECT_EQ(local.ToUniversalTime().Ticks(), utc.Ticks());
    EXPECT_EQ(local.ToUniversalTime().Kind(), DateTimeKind::Utc);

    // Same kind: unchanged. Unspecified counts as the other kind.
    EXPECT_EQ(utc.ToUniversalTime().Ticks(), utc.Ticks());
    EXPECT_EQ(local.ToLocalTime().Ticks(), local.Ticks());
    // With the offset at -300 minutes, an unspecified noon is 07:00 local when taken as UTC, and
    // 17:00 UTC when taken as local.
    const DateTime plain(2026, 1, 10, 12, 0, 0);
    EXPECT_EQ(plain.ToLocalTime().Hour(), 7);
    EXPECT_EQ(plain.ToUniversalTime().Hour(), 17);

    // Conversions clamp rather than leave the calendar.
    EXPECT_EQ(DateTime::MinValue().WithKind(DateTimeKind::Utc).ToLocalTime().Ticks(), 0);
    Clock::SetLocalOffset(60);
    EXPECT_EQ(DateTime::MaxValue().ToLocalTime().Ticks(), DateTime::MaxTicks);
}

TEST_F(DateTimeTest, MachineZoneFollowsDaylightSaving) {
    const char* oldTz = std::getenv("TZ");
    // Copied before setenv runs, since the pointer from getenv may no longer be valid once the
    // environment changes.
    const std::string saved = oldTz ? oldTz : "";
    // A POSIX rule needs no zone database: UTC-5, daylight time UTC-4 from March to November.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    // tzset makes the C library read TZ again. Clearing the fixed offset then sends conversions
    // through the machine zone.
    tzset();
    Clock::SetLocalOffset(std::nullopt);

    const DateTime winterUtc(2026, 1, 15, 17, 0, 0, 0, DateTimeKind::Utc);
    const DateTime summerUtc(2026, 7, 15, 16, 0, 0, 0, DateTimeKind::Utc);
    // Both instants are noon local time, 17 - 5 and 16 - 4. One offset used for the whole year
    // would miss one of them.
    EXPECT_EQ(winterUtc.ToLocalTime().Hour(), 12);
    EXPECT_EQ(summerUtc.ToLocalTime().Hour(), 12);
    EXPECT_EQ(DateTime(2026, 7, 15, 12, 0, 0, 0, DateTimeKind::Local).ToUniversalTime().Ticks(), summerUtc.Ticks());
    EXPECT_EQ(DateTime(2026, 1, 15, 12, 0, 0, 0, DateTimeKind::Local).ToUniversalTime().Ticks(), winterUtc.Ticks());
    EXPECT_EQ(Clock::LocalOffsetTicks(summerUtc.Ticks()), -4 * DateTime::TicksPerHour);

    // TearDown does not touch the environment, so TZ is put back here, and removed if it was not
    // set before. The checks above are non-fatal, so a failed one still reaches this point.
    if (oldTz) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST_F(DateTimeTest, UnixSeconds) {
    EXPECT_EQ(DateTime::FromUnixSeconds(0).Ticks(), DateTime::UnixEpochTicks);
    EXPECT_EQ(DateTime::FromUnixSeconds(0).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::FromUnixSeconds(1.5).Ticks(), DateTime::UnixEpochTicks + 15'000'000);
    EXPECT_EQ(DateTime::FromUnixSeconds(-86'400).Ticks(), DateTime(1969, 12, 31).Ticks());
    EXPECT_EQ(DateTime(2026, 1, 1).UnixSeconds(), 1'767'225'600.0);
    eng::ScopedLogCapture log;
    EXPECT_EQ(DateTime::FromUnixSeconds(1e30), DateTime::MaxValue());
    EXPECT_EQ(DateTime::FromUnixSeconds(-1e30), DateTime::MinValue());
}

TEST_F(DateTimeTest, TimeSpanParts) {
    EXPECT_EQ(TimeSpan::FromHours(1.5).TotalMinutes(), 90.0);
    EXPECT_EQ(TimeSpan::FromMinutes(2).TotalSeconds(), 120.0);
    EXPECT_EQ(TimeSpan::FromDays(0.5).TotalHours(), 12.0);
    // Unlike the Add calls on DateTime, a TimeSpan keeps parts of a millisecond: 1.5 ms stays
    // 15,000 ticks.
    EXPECT_EQ(TimeSpan::FromMilliseconds(1.5).Ticks(), 15'000);
    const TimeSpan span = DateTime(2026, 1, 3, 4, 5, 6) - DateTime(2026, 1, 1);
    // The parts are remainders, not totals: Hours() is 4 although the span lasts 52 hours.
    // Negation flips the sign of the part, giving -4.
    EXPECT_EQ(span.Days(), 2);
    EXPECT_EQ(span.Hours(), 4);
    EXPECT_EQ(span.Minutes(), 5);
    EXPECT_EQ(span.Seconds(), 6);
    EXPECT_EQ((-span).Hours(), -4);
    EXPECT_EQ((span + span).Days(), 4);
    EXPECT_EQ((span - span).Ticks(), 0);
    EXPECT_EQ(DateTime(2026, 1, 1) + span - span, DateTime(2026, 1, 1));
    EXPECT_EQ(TimeSpan::FromHours(std::nan("")).Ticks(), 0);
    EXPECT_EQ(TimeSpan::FromHours(1e300).Ticks(), std::numeric_limits<int64_t>::max());
    // The lower limit is minus the largest int64, not the smallest int64, so the result can still
    // be negated without overflow.
    EXPECT_EQ(TimeSpan::FromHours(-1e300).Ticks(), -std::numeric_limits<int64_t>::max());
}
