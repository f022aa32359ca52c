/*
 * Turns a request body into a JSON object or an ApiError, watching the nesting depth while the
 * parser runs.
 */
#include "backend/RequestBody.h"

#include <nlohmann/json.hpp>

namespace backend {

std::optional<ApiError> ParseRequestBody(std::string_view body, nlohmann::json& out) {
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        out = nlohmann::json::object();
        return std::nullopt;
    }
    bool tooDeep = false;
    out = nlohmann::json::parse(
        body,
        [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > kMaxRequestJsonDepth) tooDeep = true;
            return !tooDeep;
        },
        false);
    // Tested before the object check, since a parse cut short by the callback could otherwise be
    // reported as a body that is not an object.
    if (tooDeep) {
        out = nlohmann::json();
        return ApiError{ErrorKind::InvalidRequest, "The request body is nested too deeply", {}};
    }
    if (out.is_discarded() || !out.is_object()) {
        out = nlohmann::json();
        return ApiError{ErrorKind::InvalidRequest, "The request body is not a JSON object", {}};
    }
    return std::nullopt;
}

}  // namespace backend
