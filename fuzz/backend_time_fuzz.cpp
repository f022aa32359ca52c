// Feeds arbitrary text to the back-end's ISO 8601 time readers. A time they accept writes back
// to a text that reads to the same instant, at each precision.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backend/IsoTime.h"
#include "engine/core/DateTime.h"
#include "fuzz/FuzzSupport.h"

using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto ms = backend::MsFromIso(text)) {
        const auto back = backend::MsFromIso(backend::IsoFromMs(*ms));
        Check(back.has_value());
        // Inside the years the writer keeps, the instant survives.
        if (*ms >= backend::kMinValueMs && *ms < 253'402'300'800'000LL) Check(*back == *ms);
    }
    if (const auto ticks = backend::TicksFromIso(text)) {
        // The writer keeps milliseconds; an offset may carry a time past either end of the years.
        if (*ticks >= 0 && *ticks <= eng::DateTime::MaxTicks) {
            const auto back = backend::TicksFromIso(backend::IsoFromTicks(*ticks));
            Check(back.has_value() && *back == *ticks - *ticks % 10'000);
        }
    }
    return 0;
}
