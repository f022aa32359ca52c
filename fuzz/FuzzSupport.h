#pragma once
// Shared by the fuzz targets: a failed check traps (libFuzzer then keeps the input), and the
// game's log goes nowhere unless CATWALK_FUZZ_LOG is set, so a run spends its time reading.

#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzzing {

inline void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// Call once at start-up: with CATWALK_FUZZ_LOG set, log lines go to standard error.
inline void QuietLog() {
    eng::Log::ClearSinks();
    if (std::getenv("CATWALK_FUZZ_LOG"))
        eng::Log::AddSink(std::make_shared<eng::StreamLogSink>(stderr, eng::LogLevel::Info));
}

}  // namespace fuzzing
