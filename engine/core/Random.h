#pragma once
// The game's random rules on one seedable generator:
//   Int(a, b): uniform integer with a <= n < b; a when b <= a.
//   Real(a, b): uniform real in [a, b], both ends included.
// The generator is our own (xoshiro256**) so a seed gives the same sequence everywhere.

#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();
    int Int(int a, int b);
    float Real(float a, float b);
    double RealD(double a, double b);

    // The shared generator of the running game.
    static Random& Shared();
    static void SeedShared(uint64_t seed) { Shared().Seed(seed); }

private:
    uint64_t s_[4];
};

// Shorthands on the shared generator.
inline int RandomInt(int a, int b) { return Random::Shared().Int(a, b); }
inline float RandomReal(float a, float b) { return Random::Shared().Real(a, b); }

}  // namespace eng
