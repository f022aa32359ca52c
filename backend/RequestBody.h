#pragma once
// Reads a call's JSON request body. Outside input: every fault becomes an ApiError, nothing
// throws. An empty (or all-whitespace) body counts as an empty object.
//   nlohmann::json request;
//   if (auto error = ParseRequestBody(body, request)) return Error(*error);

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "backend/ApiError.h"

namespace backend {

// JSON nested deeper than this is refused.
inline constexpr int kMaxRequestJsonDepth = 64;

std::optional<ApiError> ParseRequestBody(std::string_view body, nlohmann::json& out);

}  // namespace backend
