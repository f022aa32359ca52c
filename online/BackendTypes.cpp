/*
 * Converts date-times between JSON text and UTC ticks, and flattens an error answer into readable
 * text.
 */
#include "online/BackendTypes.h"

#include <nlohmann/json.hpp>

#include "backend/IsoTime.h"

namespace ClientModels {

// Returns false for a non-string, unparsable or out-of-range value, leaving `out` untouched.
bool WireTime::Read(const nlohmann::json& in, eng::DateTime& out) {
    const std::optional<int64_t> ticks = in.is_string() ? backend::TicksFromIso(in.get_ref<const std::string&>()) : std::nullopt;
    // An offset can carry a time past year 1 or 9999, which no date-time holds.
    if (!ticks || *ticks < 0 || *ticks > eng::DateTime::MaxTicks) return false;
    out = eng::DateTime(*ticks, eng::DateTimeKind::Utc);
    return true;
}

// Passes on only the ticks, not the kind, so the time must already be UTC.
nlohmann::json WireTime::Write(const eng::DateTime& time) { return backend::IsoFromTicks(time.Ticks()); }

std::string BackendError::GenerateErrorReport() const {
    std::string report = ApiEndpoint + ": " + ErrorMessage;
    // Fields come in key order; one with two messages gives two lines, one with none gives
    // nothing.
    for (const auto& [field, messages] : ErrorDetails)
        for (const auto& message : messages) report += "\n" + field + ": " + message;
    return report;
}

}  // namespace ClientModels
