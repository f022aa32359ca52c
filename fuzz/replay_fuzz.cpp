// Feeds arbitrary text to the replay file reader. A replay it accepts has frames that never go
// back and a usable frame time, and encodes back to lines it accepts again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Replay.h"
#include "fuzz/FuzzSupport.h"

using fuzzing::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto replay = ParseReplay(text, "fuzz", error);
    if (!replay) {
        Check(!error.empty());
        return 0;
    }
    Check(replay->header.frameTime > 0.0f && replay->header.frameTime <= 1.0f);
    std::string again = EncodeReplayHeader(replay->header) + "\n";
    int64_t last = 1;
    for (const RecordedEvent& e : replay->events) {
        Check(e.frame >= last);
        last = e.frame;
        again += EncodeReplayEvent(e.event, e.frame) + "\n";
    }
    const auto back = ParseReplay(again, "again", error);
    Check(back && back->events.size() == replay->events.size() && back->header.seed == replay->header.seed);
    return 0;
}
