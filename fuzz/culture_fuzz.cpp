// Feeds arbitrary text to the culture readers. Besides not crashing, whatever reads must write
// back to text that reads to the same value.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Culture.h"
#include "engine/core/DateTime.h"

namespace {

namespace Culture = eng::Culture;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

bool SameDouble(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

bool SameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

void Numbers(std::string_view text) {
    const auto d = Culture::ParseDouble(text);
    if (d) {
        const auto back = Culture::ParseDouble(Culture::General(*d));
        Check(back && SameDouble(*back, *d));
        // Fixed text must read again (it keeps separators).
        Check(Culture::ParseDouble(Culture::N2(*d)).has_value());
        Check(Culture::ParseDouble(Culture::F(*d, 1)).has_value());
    }

    const auto f = Culture::ParseFloat(text);
    if (f) {
        const auto back = Culture::ParseFloat(Culture::General(*f));
        Check(back && SameFloat(*back, *f));
    }

    const auto i64 = Culture::ParseInt64Grouped(text);
    if (i64) {
        // Every whole number reads as a double too, rounded the same way as a conversion.
        Check(d && *d == static_cast<double>(*i64));
        char buf[32];
        const auto end = std::to_chars(buf, buf + sizeof buf, *i64).ptr;
        Check(Culture::ParseInt64(std::string_view(buf, static_cast<size_t>(end - buf))) == i64);
    }
    const auto plain64 = Culture::ParseInt64(text);
    if (plain64) Check(plain64 == i64);
    const auto i32 = Culture::ParseInt(text);
    if (i32) Check(plain64 && *plain64 == *i32 && Culture::ParseIntGrouped(text) == i32);
    const auto grouped32 = Culture::ParseIntGrouped(text);
    if (grouped32) Check(i64 && *i64 == *grouped32);

    const auto b = Culture::ParseBool(text);
    if (b) Check(Culture::ParseBool(*b ? "True" : "False") == b);
}

void DateTimes(std::string_view text) {
    const auto dt = Culture::ParseDateTime(text);
    if (!dt) return;
    Check(dt->Ticks() >= 0 && dt->Ticks() <= eng::DateTime::MaxTicks);
    const auto back = Culture::ParseDateTime(Culture::DateTimeG(*dt));
    // The general text keeps whole seconds.
    Check(back && back->Ticks() == dt->Ticks() - dt->Ticks() % eng::DateTime::TicksPerSecond);
    Check(back->Kind() == eng::DateTimeKind::Unspecified);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Numbers(text);
    DateTimes(text);
    return 0;
}
