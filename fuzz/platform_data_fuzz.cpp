// Feeds arbitrary text to the readers of the desktop services' data: the kept local
// notifications (a file in the player's data) and the back-end's answer of push messages.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/LocalNotifications.h"
#include "fuzz/FuzzSupport.h"
#include "online/PushInbox.h"

using fuzzing::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto kept = eng::DesktopLocalNotifications::ReadStore(text)) {
        Check(kept->size() <= eng::DesktopLocalNotifications::kMaxKept);
        for (size_t i = 1; i < kept->size(); ++i) Check((*kept)[i - 1].fireTime <= (*kept)[i].fireTime);
        // What was read writes back to the same list.
        const auto again = eng::DesktopLocalNotifications::ReadStore(eng::DesktopLocalNotifications::WriteStore(*kept));
        Check(again && again->size() == kept->size());
    }
    DecodePushMessages(text);
    return 0;
}
