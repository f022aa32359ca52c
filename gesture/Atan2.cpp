/*
 * Computes the angle of (x, y) in double, rounds it to float, and calls std::atan2 instead
 * wherever that rounding could be in doubt. The formula exists three times, for one, two and four
 * values at once, so a change to its steps must be made in all three. Atan2Floats goes from the
 * widest kernel the machine offers to the single version, each starting at the index where the one
 * before stopped. The split does not affect the results, since each value either passes the same
 * certainty test or goes to the library.
 */
#include "gesture/Atan2.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace gesture_math {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kQuarterPi = 0.78539816339744830962;
// Kept apart because kHalfPi + kMoreBits in one double rounds back to kHalfPi; it only helps when
// added after the large terms have been subtracted.
constexpr double kMoreBits = 6.123233995736765886130e-17;  // pi/2 - kHalfPi

// Numerator coefficients, highest power of z first.
constexpr double P0 = -8.750608600031904122785e-1, P1 = -1.615753718733365076637e1,
                 P2 = -7.500855792314704667340e1, P3 = -1.228866684490136173410e2,
                 P4 = -6.485021904942025371773e1;
// Denominator coefficients. Its leading coefficient is 1 and is not stored, which is why q starts
// from z + Q0.
constexpr double Q0 = 2.485846490142306297962e1, Q1 = 1.650270098316988542046e2,
                 Q2 = 4.328810604912902668951e2, Q3 = 4.853903996359136964868e2,
                 Q4 = 1.945506571482613964425e2;

inline float Library(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

// Whether the float nearest a is the same for every value within 1e-13 of it: both the
// approximation and the library stay that close to the true angle, so the library's float is it.
inline bool Certain(double a) {
    // The slack is relative. Near 1.5 it is 1.5e-13, while neighbouring floats lie about 1.2e-7
    // apart, so both ends nearly always round alike.
    const double slack = std::fabs(a) * 1e-13;
    return static_cast<float>(a - slack) == static_cast<float>(a + slack);
}

// Zeros are excluded because Angle's y < 0.0 test cannot see the sign of -0.0 and 0 / 0 gives NaN;
// infinities because inf / inf gives NaN too.
inline bool Ordinary(float v) { return v != 0.0f && std::isfinite(v); }

#if defined(__SSE2__)
#define CW_ATAN2_SSE2 1
// Two lanes of doubles: the angle of (x, y) by the same approximation as below, without branches.
inline __m128d Select(__m128d m, __m128d a, __m128d b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }
// First step of a polynomial whose leading coefficient is 1, so no multiplication is needed.
inline __m128d Poly(__m128d z, double c) { return _mm_add_pd(z, _mm_set1_pd(c)); }
inline __m128d MulAdd(__m128d acc, __m128d z, double c) { return _mm_add_pd(_mm_mul_pd(acc, z), _mm_set1_pd(c)); }

inline __m128d Angle(__m128d y, __m128d x) {
    const __m128d zero = _mm_setzero_pd();
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d ax = _mm_andnot_pd(sign, x);
    const __m128d ay = _mm_andnot_pd(sign, y);
    // Comparisons give a mask of all ones or all zeros per lane. Both outcomes are computed, and
    // Select picks one by the mask.
    const __m128d swapped = _mm_cmpgt_pd(ay, ax);
    const __m128d lo = Select(swapped, ax, ay);
    const __m128d hi = Select(swapped, ay, ax);
    const __m128d upper = _mm_cmpgt_pd(lo, _mm_mul_pd(hi, _mm_set1_pd(0.66)));
    // Above a ratio of 0.66 the angle is taken relative to pi/4, with t = (lo - hi) / (lo + hi).
    // For lo = hi this gives t = 0 and the angle pi/4. It keeps t small, where the approximation
    // holds.
    const __m128d t = _mm_div_pd(Select(upper, _mm_sub_pd(lo, hi), lo), Select(upper, _mm_add_pd(lo, hi), hi));
    const __m128d z = _mm_mul_pd(t, t);
    __m128d p = MulAdd(MulAdd(MulAdd(Poly(_mm_mul_pd(_mm_set1_pd(P0), z), P1), z, P2), z, P3), z, P4);
    __m128d q = MulAdd(MulAdd(MulAdd(MulAdd(Poly(z, Q0), z, Q1), z, Q2), z, Q3), z, Q4);
    // And-ing a constant with the mask leaves the constant or 0.0, in place of a branch.
    const __m128d base = _mm_and_pd(upper, _mm_set1_pd(kQuarterPi));
    const __m128d more = _mm_and_pd(upper, _mm_set1_pd(0.5 * kMoreBits));
    __m128d a = _mm_add_pd(base, _mm_add_pd(_mm_add_pd(_mm_mul_pd(t, _mm_div_pd(_mm_mul_pd(z, p), q)), t), more));
    // The folds are undone in reverse order: first the swap of x and y, then the sign of x, last
    // the sign of y.
    a = Select(swapped, _mm_add_pd(_mm_sub_pd(_mm_set1_pd(kHalfPi), a), _mm_set1_pd(kMoreBits)), a);
    a = Select(_mm_cmplt_pd(x, zero), _mm_sub_pd(_mm_set1_pd(kPi), a), a);
    return Select(_mm_cmplt_pd(y, zero), _mm_xor_pd(a, sign), a);
}

// All bits set in the lanes where both inputs are ordinary: neither zero, infinite nor NaN.
inline __m128 Ordinary(__m128 yf, __m128 xf) {
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 inf = _mm_set1_ps(HUGE_VALF);
    const __m128 zero = _mm_setzero_ps();
    const __m128 ay = _mm_and_ps(yf, absMask), ax = _mm_and_ps(xf, absMask);
    // NaN fails these ordered comparisons, so it needs no test of its own.
    return _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(ay, zero), _mm_cmplt_ps(ay, inf)),
                      _mm_and_ps(_mm_cmpgt_ps(ax, zero), _mm_cmplt_ps(ax, inf)));
}

// Lanes 0 and 1 of two floats each: bit 0 and 1 set where the approximation's float is certain
// and the inputs are ordinary, and the floats in out.
inline int TwoLanes(const float* y, const float* x, float* out) {
    // Loads exactly two floats, so nothing past the pair is read.
    const __m128 yf = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y)));
    const __m128 xf = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x)));
    const __m128d a = Angle(_mm_cvtps_pd(yf), _mm_cvtps_pd(xf));
    const __m128d slack = _mm_mul_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), a), _mm_set1_pd(1e-13));
    const __m128 lo = _mm_cvtpd_ps(_mm_sub_pd(a, slack));
    const __m128 hi = _mm_cvtpd_ps(_mm_add_pd(a, slack));
    const __m128 ok = Ordinary(yf, xf);
    // Stored even for lanes that are not certain, which the caller then overwrites from y and x.
    // For that, out must not overlap the inputs.
    _mm_storel_pi(reinterpret_cast<__m64*>(out), _mm_cvtpd_ps(a));
    return _mm_movemask_ps(_mm_and_ps(ok, _mm_cmpeq_ps(lo, hi))) & 3;
}
#endif

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define CW_ATAN2_AVX 1
// The same four lanes at a time, on machines with AVX (chosen at run time).
#define CW_AVX __attribute__((target("avx")))
// CW_AVX allows AVX instructions in the marked functions alone, so these may run only after HasAvx
// has returned true.
CW_AVX inline __m256d Select4(__m256d m, __m256d a, __m256d b) {
    return _mm256_or_pd(_mm256_and_pd(m, a), _mm256_andnot_pd(m, b));
}
CW_AVX inline __m256d MulAdd4(__m256d acc, __m256d z, double c) {
    return _mm256_add_pd(_mm256_mul_pd(acc, z), _mm256_set1_pd(c));
}

// Follows Angle step by step, so the notes there hold here too.
CW_AVX inline __m256d Angle4(__m256d y, __m256d x) {
    const __m256d zero = _mm256_setzero_pd();
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d ax = _mm256_andnot_pd(sign, x);
    const __m256d ay = _mm256_andnot_pd(sign, y);
    const __m256d swapped = _mm256_cmp_pd(ay, ax, _CMP_GT_OQ);
    const __m256d lo = Select4(swapped, ax, ay);
    const __m256d hi = Select4(swapped, ay, ax);
    const __m256d upper = _mm256_cmp_pd(lo, _mm256_mul_pd(hi, _mm256_set1_pd(0.66)), _CMP_GT_OQ);
    const __m256d t =
        _mm256_div_pd(Select4(upper, _mm256_sub_pd(lo, hi), lo), Select4(upper, _mm256_add_pd(lo, hi), hi));
    const __m256d z = _mm256_mul_pd(t, t);
    const __m256d p = MulAdd4(MulAdd4(MulAdd4(MulAdd4(_mm256_set1_pd(P0), z, P1), z, P2), z, P3), z, P4);
    const __m256d q =
        MulAdd4(MulAdd4(MulAdd4(MulAdd4(_mm256_add_pd(z, _mm256_set1_pd(Q0)), z, Q1), z, Q2), z, Q3), z, Q4);
    const __m256d base = _mm256_and_pd(upper, _mm256_set1_pd(kQuarterPi));
    const __m256d more = _mm256_and_pd(upper, _mm256_set1_pd(0.5 * kMoreBits));
    __m256d a = _mm256_add_pd(
        base, _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(t, _mm256_div_pd(_mm256_mul_pd(z, p), q)), t), more));
    a = Select4(swapped, _mm256_add_pd(_mm256_sub_pd(_mm256_set1_pd(kHalfPi), a), _mm256_set1_pd(kMoreBits)), a);
    a = Select4(_mm256_cmp_pd(x, zero, _CMP_LT_OQ), _mm256_sub_pd(_mm256_set1_pd(kPi), a), a);
    return Select4(_mm256_cmp_pd(y, zero, _CMP_LT_OQ), _mm256_xor_pd(a, sign), a);
}

// Four-lane counterpart of TwoLanes: bits 0 to 3 of the result mark the lanes whose float in out
// can be kept.
CW_AVX inline int FourLanes(const float* y, const float* x, float* out) {
    const __m128 yf = _mm_loadu_ps(y);
    const __m128 xf = _mm_loadu_ps(x);
    const __m256d a = Angle4(_mm256_cvtps_pd(yf), _mm256_cvtps_pd(xf));
    const __m256d slack = _mm256_mul_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), a), _mm256_set1_pd(1e-13));
    const __m128 lo = _mm256_cvtpd_ps(_mm256_sub_pd(a, slack));
    const __m128 hi = _mm256_cvtpd_ps(_mm256_add_pd(a, slack));
    const __m128 ok = Ordinary(yf, xf);
    _mm_storeu_ps(out, _mm256_cvtpd_ps(a));
    return _mm_movemask_ps(_mm_and_ps(ok, _mm_cmpeq_ps(lo, hi)));
}

// Runs the four-lane kernel over [0, n rounded down to 4); returns how far it got.
CW_AVX size_t Atan2FloatsAvx(const float* y, const float* x, float* out, size_t n) {
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const int certain = FourLanes(y + i, x + i, out + i);
        // 15 means that all four lanes are certain. With 13, binary 1101, only lane 1 is asked of
        // the library.
        if (certain == 15) continue;
        for (int k = 0; k < 4; ++k)
            if (!(certain & (1 << k))) out[i + k] = Library(y[i + k], x[i + k]);
    }
    // For n = 11 this is 8; the caller handles the remaining three.
    return i;
}

bool HasAvx() {
    // A static local, so the processor is queried once and the initialisation is thread-safe.
    static const bool has = __builtin_cpu_supports("avx");
    return has;
}
#endif

// The same in one double, with branches.
inline double Angle(double y, double x) {
    // Example: y = 2, x = -1 is swapped, with lo = 1, hi = 2 and t = 0.5, whose angle is 0.4636.
    // Undoing the swap gives 1.1071, and the negative x then gives 2.0344.
    const double ax = std::fabs(x), ay = std::fabs(y);
    const bool swapped = ay > ax;
    const double lo = swapped ? ax : ay;
    const double hi = swapped ? ay : ax;
    const bool upper = lo > hi * 0.66;
    const double t = (upper ? lo - hi : lo) / (upper ? lo + hi : hi);
    const double z = t * t;
    const double p = (((P0 * z + P1) * z + P2) * z + P3) * z + P4;
    const double q = ((((z + Q0) * z + Q1) * z + Q2) * z + Q3) * z + Q4;
    // The small terms are summed before the large base is added, so that less of them is lost to
    // rounding.
    double a = (upper ? kQuarterPi : 0.0) + (t * (z * p / q) + t + (upper ? 0.5 * kMoreBits : 0.0));
    if (swapped) a = (kHalfPi - a) + kMoreBits;
    if (x < 0.0) a = kPi - a;
    return y < 0.0 ? -a : a;
}

inline float Finish(float y, float x, double a) {
    // The inputs are tested as well as the angle, since a zero can give a plausible angle with the
    // wrong sign.
    return Ordinary(y) && Ordinary(x) && Certain(a) ? static_cast<float>(a) : Library(y, x);
}

}  // namespace

float Atan2Float(float y, float x) { return Finish(y, x, Angle(static_cast<double>(y), static_cast<double>(x))); }

void Atan2Floats(const float* y, const float* x, float* out, size_t n) {
    size_t i = 0;
#ifdef CW_ATAN2_AVX
    if (HasAvx()) i = Atan2FloatsAvx(y, x, out, n);
#endif
#ifdef CW_ATAN2_SSE2
    // With n = 11 and AVX, this loop takes indices 8 and 9 and the last loop takes 10. Without AVX
    // it starts at 0.
    for (; i + 2 <= n; i += 2) {
        const int certain = TwoLanes(y + i, x + i, out + i);
        if (certain == 3) continue;
        if (!(certain & 1)) out[i] = Library(y[i], x[i]);
        if (!(certain & 2)) out[i + 1] = Library(y[i + 1], x[i + 1]);
    }
#endif
    for (; i < n; ++i) out[i] = Atan2Float(y[i], x[i]);
}

}  // namespace gesture_math
