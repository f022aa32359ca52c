// Reads arbitrary text as a kept back-end write (the outbox entries of an old or tampered save):
// text that is not a write gives nothing, never a throw; a write that reads comes back the same
// through its stored text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "online/PlayFabWrappersOutbox.h"

using fuzzing::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto write = OutboxWriteFromText(text);
    if (!write) return 0;
    const auto again = OutboxWriteFromText(ToText(*write));
    Check(again.has_value());
    Check(again->kind == write->kind && again->operationId == write->operationId &&
          again->playerId == write->playerId && again->currency == write->currency &&
          again->amount == write->amount && again->statistic == write->statistic && again->value == write->value &&
          again->data == write->data);
    return 0;
}
