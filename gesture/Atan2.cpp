#include "gesture/Atan2.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace gesture_math {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kQuarterPi = 0.78539816339744830962;
constexpr double kMoreBits = 6.123233995736765886130e-17;  // pi/2 - kHalfPi

constexpr double P0 = -8.750608600031904122785e-1, P1 = -1.615753718733365076637e1,
                 P2 = -7.500855792314704667340e1, P3 = -1.228866684490136173410e2,
                 P4 = -6.485021904942025371773e1;
constexpr double Q0 = 2.485846490142306297962e1, Q1 = 1.650270098316988542046e2,
                 Q2 = 4.328810604912902668951e2, Q3 = 4.853903996359136964868e2,
                 Q4 = 1.945506571482613964425e2;

inline float Library(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

// Whether the float nearest a is the same for every value within 1e-13 of it: both the
// approximation and the library stay that close to the true angle, so the library's float is it.
inline bool Certain(double a) {
    const double slack = std::fabs(a) * 1e-13;
    return static_cast<float>(a - slack) == static_cast<float>(a + slack);
}

inline bool Ordinary(float v) { return v != 0.0f && std::isfinite(v); }

#if defined(__GNUC__) && !defined(__clang__) && (defined(__SSE2__) || defined(__aarch64__))
#define CW_ATAN2_VECTOR 1
// Two lanes of doubles: the angle of (x, y) by the Cephes rational approximation of atan on
// [0, 1] after folding the plane onto it (relative error about 2e-16), without branches.
typedef double V2 __attribute__((vector_size(16)));
typedef int64_t M2 __attribute__((vector_size(16)));

inline V2 Select(M2 m, V2 a, V2 b) {
    M2 ai, bi;
    std::memcpy(&ai, &a, sizeof ai);
    std::memcpy(&bi, &b, sizeof bi);
    const M2 r = (m & ai) | (~m & bi);
    V2 out;
    std::memcpy(&out, &r, sizeof out);
    return out;
}

inline V2 Angle(V2 y, V2 x) {
    const V2 zero = {0.0, 0.0};
    const V2 ax = Select(x < zero, -x, x);
    const V2 ay = Select(y < zero, -y, y);
    const M2 swapped = ay > ax;
    const V2 lo = Select(swapped, ax, ay);
    const V2 hi = Select(swapped, ay, ax);
    // t = lo / hi in [0, 1]; above 0.66 atan(t) = pi/4 + atan((t - 1) / (t + 1)), and there
    // lo - hi is exact.
    const M2 upper = lo > hi * 0.66;
    const V2 t = Select(upper, lo - hi, lo) / Select(upper, lo + hi, hi);
    const V2 z = t * t;
    const V2 p = (((P0 * z + P1) * z + P2) * z + P3) * z + P4;
    const V2 q = ((((z + Q0) * z + Q1) * z + Q2) * z + Q3) * z + Q4;
    const V2 base = Select(upper, zero + kQuarterPi, zero);
    const V2 more = Select(upper, zero + 0.5 * kMoreBits, zero);
    V2 a = base + (t * (z * p / q) + t + more);
    a = Select(swapped, (kHalfPi - a) + kMoreBits, a);
    a = Select(x < zero, kPi - a, a);
    return Select(y < zero, -a, a);
}
#endif

// The same in one double, with branches.
inline double Angle(double y, double x) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    const bool swapped = ay > ax;
    const double lo = swapped ? ax : ay;
    const double hi = swapped ? ay : ax;
    const bool upper = lo > hi * 0.66;
    const double t = (upper ? lo - hi : lo) / (upper ? lo + hi : hi);
    const double z = t * t;
    const double p = (((P0 * z + P1) * z + P2) * z + P3) * z + P4;
    const double q = ((((z + Q0) * z + Q1) * z + Q2) * z + Q3) * z + Q4;
    double a = (upper ? kQuarterPi : 0.0) + (t * (z * p / q) + t + (upper ? 0.5 * kMoreBits : 0.0));
    if (swapped) a = (kHalfPi - a) + kMoreBits;
    if (x < 0.0) a = kPi - a;
    return y < 0.0 ? -a : a;
}

inline float Finish(float y, float x, double a) {
    return Ordinary(y) && Ordinary(x) && Certain(a) ? static_cast<float>(a) : Library(y, x);
}

}  // namespace

float Atan2Float(float y, float x) { return Finish(y, x, Angle(static_cast<double>(y), static_cast<double>(x))); }

void Atan2Floats(const float* y, const float* x, float* out, size_t n) {
    size_t i = 0;
#ifdef CW_ATAN2_VECTOR
    for (; i + 2 <= n; i += 2) {
        const V2 yv = {static_cast<double>(y[i]), static_cast<double>(y[i + 1])};
        const V2 xv = {static_cast<double>(x[i]), static_cast<double>(x[i + 1])};
        const V2 a = Angle(yv, xv);
        out[i] = Finish(y[i], x[i], a[0]);
        out[i + 1] = Finish(y[i + 1], x[i + 1], a[1]);
    }
#endif
    for (; i < n; ++i) out[i] = Atan2Float(y[i], x[i]);
}

}  // namespace gesture_math
