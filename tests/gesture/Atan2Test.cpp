// The recognizer's atan2 must give exactly the float the library's double atan2 rounds to: every
// direction, curvature and score depends on it.

#include "gesture/Atan2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// The reference value: widening float to double is exact, so the only narrowing is the final cast
// of the double result.
float Library(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }

// Compares bytes because == would accept 0.0f for -0.0f, and atan2 results differ in the sign of
// zero. NaNs count as equal whatever their payload.
bool SameBits(float a, float b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(Atan2Float, SpecialValuesAndEveryQuadrantMatchTheLibrary) {
    const float inf = std::numeric_limits<float>::infinity();
    const float specials[] = {0.0f,  -0.0f, 1.0f,   -1.0f,   inf,      -inf, std::nanf(""), 1e-45f,
                              -1e-45f, 3.4e38f, -3.4e38f, 0.66f, 0.41421356f, 2.4142137f, 1e-30f, 7.0f};
    for (float y : specials) {
        for (float x : specials) {
            SCOPED_TRACE(testing::Message() << "atan2(" << y << ", " << x << ")");
            EXPECT_TRUE(SameBits(gesture_math::Atan2Float(y, x), Library(y, x)));
        }
    }
}

TEST(Atan2Float, MillionsOfChordsAndRandomBitsMatchTheLibraryBitForBit) {
    // The fixed seed repeats the same inputs on each run, so a reported pair can be reproduced.
    std::mt19937_64 rng(20240601);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // The default range covers all of uint32_t, so raw patterns can also give NaNs, infinities and
    // denormals.
    std::uniform_int_distribution<uint32_t> bits;
    constexpr size_t kBatch = 1001;  // odd: the batch's last lane goes alone
    std::vector<float> y(kBatch), x(kBatch), out(kBatch);
    int mismatches = 0;
    // 3000 rounds of 1001 make 3,003,000 pairs, a third of them from raw bits.
    for (int round = 0; round < 3000; ++round) {
        for (size_t i = 0; i < kBatch; ++i) {
            if (round % 3 == 0) {
                uint32_t a = bits(rng), b = bits(rng);
                std::memcpy(&y[i], &a, sizeof a);
                std::memcpy(&x[i], &b, sizeof b);
            } else {
                // Differences of points in the unit square, as the strokes' chords are.
                y[i] = unit(rng) - unit(rng);
                x[i] = unit(rng) - unit(rng);
                if (round % 3 == 2) x[i] *= 1e-3f;  // steep chords
            }
        }
        gesture_math::Atan2Floats(y.data(), x.data(), out.data(), kBatch);
        for (size_t i = 0; i < kBatch; ++i) {
            const float expected = Library(y[i], x[i]);
            // The batch and single forms must both match; a pair failing in either or both counts
            // once.
            if (!SameBits(out[i], expected) || !SameBits(gesture_math::Atan2Float(y[i], x[i]), expected)) {
                // The increment comes first, so mismatches past the fifth are still counted, just
                // not printed.
                if (++mismatches <= 5) ADD_FAILURE() << "atan2(" << y[i] << ", " << x[i] << ")";
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
