/*
 * A seeded xoshiro256** generator: Seed fills the four state words, Next advances them, and the
 * range functions shape its output. Equal seeds and equal call orders give equal results.
 */
#include "engine/core/Random.h"

namespace eng {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    // SplitMix adds its constant before mixing, so even seed 0 avoids the all-zero state, from
    // which Next could never leave.
    for (auto& s : s_) s = SplitMix(x);
}

uint64_t Random::Next() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Random::Int(int a, int b) {
    if (b <= a) return a;
    // b is excluded: Int(0, 10) gives 0 to 9. Widening to 64 bits keeps b - a from overflowing.
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Rejection sampling keeps the distribution exactly uniform.
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % range);
    // For range 10 the top six values are redrawn, leaving a multiple of 10.
    uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % range));
}

double Random::RealD(double a, double b) {
    // 53 random bits over 2^53 - 1 steps reach both ends.
    const double u = static_cast<double>(Next() >> 11) / 9007199254740991.0;
    return a + (b - a) * u;
}

float Random::Real(float a, float b) {
    const double u = static_cast<double>(Next() >> 11) / 9007199254740991.0;
    float r = static_cast<float>(a + (static_cast<double>(b) - a) * u);
    // Rounding to float may land above b.
    if (r > b && b >= a) r = b;
    return r;
}

Random& Random::Shared() {
    static Random r(1);
    return r;
}

}  // namespace eng
