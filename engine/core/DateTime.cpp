/*
 * Turns tick counts into calendar fields and back, does clamped date arithmetic and supplies the
 * current time. Fields are not stored: the getters derive them from the tick count, and the
 * calendar constructor runs the same month tables the other way. Additions pass through
 * AddClamped, which keeps results between tick 0 and MaxTicks and logs when it has to cut. Now and
 * the local/UTC conversions depend on two process-wide settings, a replaceable time source behind
 * a mutex and an atomic local offset, so changing either affects later calls on all threads.
 */
#include "engine/core/DateTime.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Log.h"

namespace eng {
namespace {

// Entry m counts the days before month m + 1, so month m covers days [m - 1] up to but not
// including [m], and the last entry is the length of the year.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

// Four plain centuries are one day short of 146,097, and four 365-day years one day short of
// 1,461. SplitDate has to correct its quotients for both.
constexpr int64_t kDaysPer400Years = 146'097;
constexpr int64_t kDaysPer100Years = 36'524;
constexpr int64_t kDaysPer4Years = 1'461;
constexpr int64_t kDaysPerYear = 365;

// Field getters accept any tick count without reading outside the month tables.
int64_t ClampTicks(int64_t ticks) {
    if (ticks < 0) return 0;
    if (ticks > DateTime::MaxTicks) return DateTime::MaxTicks;
    return ticks;
}

struct DateParts {
    int year;
    int month;
    int day;
    int dayOfYear;
};

// Peels off 400-, 100-, 4- and 1-year blocks from a zero-based day number. Day 146,096 gives y100
// = 4, cut to 3, then y4 = 24 and y1 = 4, cut to 3, leaving n = 365: day 366 of year 400. Without
// the two cuts it would land in a year that has not begun.
DateParts SplitDate(int64_t ticks) {
    int64_t n = ClampTicks(ticks) / DateTime::TicksPerDay;
    const int64_t y400 = n / kDaysPer400Years;
    n -= y400 * kDaysPer400Years;
    int64_t y100 = n / kDaysPer100Years;
    if (y100 == 4) y100 = 3;  // last day of a 400-year cycle
    n -= y100 * kDaysPer100Years;
    const int64_t y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    int64_t y1 = n / kDaysPerYear;
    if (y1 == 4) y1 = 3;  // last day of a leap year
    n -= y1 * kDaysPerYear;

    DateParts parts{};
    parts.year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    parts.dayOfYear = static_cast<int>(n) + 1;
    // y1 == 3 is the fourth year of its block. The last block of a century has no leap day unless
    // the century closes a 400-year cycle: 1900 has y4 = 24 and y100 = 2, so it is not leap, while
    // 2000 has y100 = 3 and is.
    const bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const int* days = leap ? kDaysToMonth366 : kDaysToMonth365;
    int m = 1;
    while (m < 12 && n >= days[m]) ++m;
    parts.month = m;
    parts.day = static_cast<int>(n - days[m - 1]) + 1;
    return parts;
}

// Whole days from 1/1/0001 to 1 January of the year. For 1970: 1969 * 365 + 492 - 19 + 4 =
// 719,162, which times TicksPerDay equals UnixEpochTicks.
int64_t DaysBeforeYear(int year) {
    const int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

// Adds with clamping to the calendar's range; reports when the clamp kicks in.
int64_t AddClamped(int64_t base, int64_t delta) {
    // With base in range, neither MaxTicks - base nor -base can overflow, so both limits are
    // tested before the sum is formed.
    base = ClampTicks(base);
    if (delta > DateTime::MaxTicks - base) {
        Log::Warning("DateTime: result after 12/31/9999, clamped to MaxValue");
        return DateTime::MaxTicks;
    }
    if (delta < -base) {
        Log::Warning("DateTime: result before 1/1/0001, clamped to MinValue");
        return 0;
    }
    return base + delta;
}

// Rounded to the nearest millisecond, as the platform's Add* calls do.
int64_t UnitsToTicks(double amount, int64_t ticksPerUnit, bool& ok) {
    ok = std::isfinite(amount);
    if (!ok) return 0;
    const double millisPerUnit = static_cast<double>(ticksPerUnit / DateTime::TicksPerMillisecond);
    const double millis = std::round(amount * millisPerUnit);
    constexpr double kLimit = static_cast<double>(DateTime::MaxTicks / DateTime::TicksPerMillisecond);
    if (millis > kLimit || millis < -kLimit) {
        ok = false;
        return 0;
    }
    return static_cast<int64_t>(millis) * DateTime::TicksPerMillisecond;
}

DateTime AddUnits(const DateTime& dt, double amount, int64_t ticksPerUnit) {
    bool ok = false;
    const int64_t delta = UnitsToTicks(amount, ticksPerUnit, ok);
    if (!ok) {
        if (std::isnan(amount)) {
            Log::Warning("DateTime: cannot add NaN, value unchanged");
            return dt;
        }
        // Steps one tick past the matching end on purpose, so that AddClamped returns that end and
        // logs the usual warning.
        return DateTime(AddClamped(amount > 0 ? DateTime::MaxTicks : 0, amount > 0 ? 1 : -1), dt.Kind());
    }
    return DateTime(AddClamped(dt.Ticks(), delta), dt.Kind());
}

// Clock state: the source is swapped rarely and read often, so readers copy a shared_ptr under a
// short lock and call the function outside it.
std::mutex& SourceMutex() {
    static std::mutex m;
    return m;
}
// Holds null while the system clock is in use. Being a function-local static, it is built on first
// use, so the clock also works during static initialization of other source files.
std::shared_ptr<const std::function<int64_t()>>& SourceSlot() {
    static std::shared_ptr<const std::function<int64_t()>> slot;
    return slot;
}
// Marks "no fixed offset"; INT_MIN therefore cannot serve as an offset itself.
constexpr int kMachineZone = INT_MIN;
std::atomic<int> g_localOffsetMinutes{kMachineZone};

int64_t SystemUtcTicks() {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return DateTime::UnixEpochTicks + sinceEpoch / 100;
}

// Asks the system for the zone offset at that instant, daylight saving included. If the lookup
// fails, the offset is zero and local time equals UTC.
int64_t MachineOffsetTicks(int64_t utcTicks) {
    int64_t secs = (ClampTicks(utcTicks) - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond;
    const std::time_t t = static_cast<std::time_t>(secs);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * DateTime::TicksPerSecond;
}

}  // namespace

// ---- DateTime ----

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
    // The range check also guards the table index; the 0 it returns makes IsValidDate reject the
    // date.
    if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
    const int* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[month] - days[month - 1];
}

bool DateTime::IsValidDate(int year, int month, int day, int hour, int minute, int second) {
    const int dim = DaysInMonth(year, month);
    return dim > 0 && day >= 1 && day <= dim && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
           second >= 0 && second < 60;
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : ticks_(0), kind_(kind) {
    // On bad fields the ticks stay 0 but the requested kind is kept.
    if (!IsValidDate(year, month, day, hour, minute, second) || millisecond < 0 || millisecond >= 1000) {
        Log::Warning("DateTime: invalid calendar fields " + std::to_string(year) + "-" + std::to_string(month) +
                     "-" + std::to_string(day) + " " + std::to_string(hour) + ":" + std::to_string(minute) +
                     ":" + std::to_string(second) + "." + std::to_string(millisecond) + ", using MinValue");
        return;
    }
    const int* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    const int64_t dayNumber = DaysBeforeYear(year) + days[month - 1] + day - 1;
    ticks_ = dayNumber * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute + second * TicksPerSecond +
             millisecond * TicksPerMillisecond;
}

DateTime DateTime::MaxValue() { return DateTime(MaxTicks); }

DateTime DateTime::UtcNow() { return DateTime(Clock::UtcTicks(), DateTimeKind::Utc); }

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::FromUnixSeconds(double seconds, DateTimeKind kind) {
    if (std::isnan(seconds)) {
        Log::Warning("DateTime: NaN Unix time, using the Unix epoch");
        return DateTime(UnixEpochTicks, kind);
    }
    const double ticks = std::round(seconds * static_cast<double>(TicksPerSecond));
    // Anything this large is far outside the calendar; AddClamped reports it.
    constexpr double kFar = 4e18;
    // Casting a double outside the int64_t range is undefined, so far values, infinities included,
    // are replaced before the cast.
    const int64_t delta = ticks >= kFar ? INT64_MAX : ticks <= -kFar ? INT64_MIN : static_cast<int64_t>(ticks);
    return DateTime(AddClamped(UnixEpochTicks, delta), kind);
}

int DateTime::Year() const { return SplitDate(ticks_).year; }
int DateTime::Month() const { return SplitDate(ticks_).month; }
int DateTime::Day() const { return SplitDate(ticks_).day; }
int DateTime::DayOfYear() const { return SplitDate(ticks_).dayOfYear; }
int DateTime::Hour() const { return static_cast<int>((ClampTicks(ticks_) / TicksPerHour) % 24); }
int DateTime::Minute() const { return static_cast<int>((ClampTicks(ticks_) / TicksPerMinute) % 60); }
int DateTime::Second() const { return static_cast<int>((ClampTicks(ticks_) / TicksPerSecond) % 60); }
int DateTime::Millisecond() const { return static_cast<int>((ClampTicks(ticks_) / TicksPerMillisecond) % 1000); }
// 1 January 0001 was a Monday.
int DateTime::DayOfWeek() const { return static_cast<int>((ClampTicks(ticks_) / TicksPerDay + 1) % 7); }

DateTime DateTime::Date() const {
    const int64_t t = ClampTicks(ticks_);
    return DateTime(t - t % TicksPerDay, kind_);
}

// Exact to the tick, unlike the Add calls below, which go through whole milliseconds.
DateTime DateTime::AddTicks(int64_t ticks) const { return DateTime(AddClamped(ticks_, ticks), kind_); }
DateTime DateTime::AddHours(double hours) const { return AddUnits(*this, hours, TicksPerHour); }
DateTime DateTime::AddMinutes(double minutes) const { return AddUnits(*this, minutes, TicksPerMinute); }
DateTime DateTime::AddSeconds(double seconds) const { return AddUnits(*this, seconds, TicksPerSecond); }
DateTime DateTime::AddDays(double days) const { return AddUnits(*this, days, TicksPerDay); }
DateTime DateTime::AddMilliseconds(double milliseconds) const {
    return AddUnits(*this, milliseconds, TicksPerMillisecond);
}

// Conversions clamp silently at the ends of the calendar, like the platform's own.
DateTime DateTime::ToLocalTime() const {
    // Returning early keeps a repeated conversion from applying the offset twice.
    if (kind_ == DateTimeKind::Local) return *this;
    const int64_t t = ClampTicks(ticks_);
    const int64_t offset = Clock::LocalOffsetTicks(t);
    int64_t local = t + offset;
    if (local < 0) local = 0;
    if (local > MaxTicks) local = MaxTicks;
    return DateTime(local, DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    const int64_t t = ClampTicks(ticks_);
    // The offset belongs to the UTC instant; one refinement step settles it across zone changes.
    int64_t utc = t - Clock::LocalOffsetTicks(t);
    // Say the offset goes from -5 to -4 hours at 07:00 UTC and local time is 04:00. The first
    // guess reads the offset at 04:00 UTC and gives 09:00; reading it again at 09:00 gives -4,
    // hence 08:00.
    utc = t - Clock::LocalOffsetTicks(ClampTicks(utc));
    if (utc < 0) utc = 0;
    if (utc > MaxTicks) utc = MaxTicks;
    return DateTime(utc, DateTimeKind::Utc);
}

double DateTime::UnixSeconds() const {
    return static_cast<double>(ticks_ - UnixEpochTicks) / static_cast<double>(TicksPerSecond);
}

// ---- TimeSpan ----

TimeSpan TimeSpan::FromUnits(double amount, int64_t ticksPerUnit) {
    if (std::isnan(amount)) return TimeSpan();
    const double ticks = std::round(amount * static_cast<double>(ticksPerUnit));
    // 2^63 is exactly representable; anything at or past it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    if (ticks >= kLimit) return TimeSpan(INT64_MAX);
    // Stops at -INT64_MAX rather than INT64_MIN so that the result can still be negated without
    // overflow.
    if (ticks <= -kLimit) return TimeSpan(-INT64_MAX);
    return TimeSpan(static_cast<int64_t>(ticks));
}

// ---- Clock ----

void Clock::SetSource(std::function<int64_t()> utcTicksSource) {
    std::shared_ptr<const std::function<int64_t()>> next;
    if (utcTicksSource) next = std::make_shared<const std::function<int64_t()>>(std::move(utcTicksSource));
    std::lock_guard<std::mutex> lock(SourceMutex());
    SourceSlot() = std::move(next);
}

void Clock::SetLocalOffset(std::optional<int> minutes) {
    // Relaxed order is enough because no other data is published through this value.
    g_localOffsetMinutes.store(minutes ? *minutes : kMachineZone, std::memory_order_relaxed);
}

int64_t Clock::UtcTicks() {
    std::shared_ptr<const std::function<int64_t()>> source;
    {
        std::lock_guard<std::mutex> lock(SourceMutex());
        source = SourceSlot();
    }
    // The lock is already released here, so a source may itself call SetSource without deadlock,
    // and the copied pointer keeps it alive during the call.
    return source ? (*source)() : SystemUtcTicks();
}

int64_t Clock::LocalOffsetTicks(int64_t utcTicks) {
    const int minutes = g_localOffsetMinutes.load(std::memory_order_relaxed);
    // A fixed offset ignores the instant: 120 minutes gives 72,000,000,000 ticks all year round.
    if (minutes != kMachineZone) return static_cast<int64_t>(minutes) * DateTime::TicksPerMinute;
    return MachineOffsetTicks(utcTicks);
}

}  // namespace eng
