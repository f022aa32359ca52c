#pragma once
// How alike two gestures are: three distances (lower is closer) and the 0..1 score derived
// from them. Position counts four times as much as curvature or direction.

#include <limits>

struct Score {
    float positionDistance = 0.0f;
    float curvatureDistance = 0.0f;
    float angleDistance = 0.0f;

    static const Score MaxDistance;  // every distance at the largest float; its score is 0

    void InitMax() {
        positionDistance = curvatureDistance = angleDistance = std::numeric_limits<float>::max();
    }

    float score() const {
        float p = Clamp01(1.0f - positionDistance / 50.0f);
        float c = Clamp01(1.0f - curvatureDistance / 50.0f);
        float a = Clamp01(1.0f - angleDistance / 50.0f);
        return Clamp01((4.0f * p + c + a) / 6.0f);
    }

    // Comparisons look at the derived score only.
    friend bool operator>(const Score& l, const Score& r) { return l.score() > r.score(); }
    friend bool operator<(const Score& l, const Score& r) { return l.score() < r.score(); }
    friend bool operator>=(const Score& l, const Score& r) { return l.score() >= r.score(); }
    friend bool operator<=(const Score& l, const Score& r) { return l.score() <= r.score(); }

private:
    // NaN stays NaN, so a broken distance never compares as a good match.
    static float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
};

inline constexpr Score Score::MaxDistance{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                                          std::numeric_limits<float>::max()};
