#pragma once
// Checked narrowing of numbers read from outside (JSON documents, files): a double that does not
// fit a float is no float at all, rather than undefined behaviour in a cast.
//   if (auto f = eng::ToFiniteFloat(value.get<double>())) out = *f;

#include <cmath>
#include <limits>
#include <optional>

namespace eng {

// The float nearest to d, when d is finite and inside the float range; nullopt otherwise.
inline std::optional<float> ToFiniteFloat(double d) {
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}

}  // namespace eng
