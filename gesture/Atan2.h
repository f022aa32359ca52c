#pragma once
// atan2 of two floats rounded to a float, bit for bit what
//   static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)))
// gives, at a fraction of the cost. A short rational approximation in double lands within about
// 1e-16 of the true angle; the float it rounds to is taken only when the whole interval around it
// that the approximation and the library may differ by rounds to that same float. Otherwise
// (about one call in a million), and for zeros, infinities and NaNs, the library is asked.
// Pure functions; any thread.

#include <cstddef>

namespace gesture_math {

float Atan2Float(float y, float x);

// out[i] = Atan2Float(y[i], x[i]) for i < n.
void Atan2Floats(const float* y, const float* x, float* out, size_t n);

}  // namespace gesture_math
