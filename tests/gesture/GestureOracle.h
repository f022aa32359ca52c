#pragma once
// A plain transcription of the gesture recognition algorithm, kept deliberately simple (every
// list recomputed for every comparison, every rotation built, every order listed) as the
// reference the fast recognizer must agree with.

#include <vector>

#include "engine/core/Math.h"

namespace oracle {

using Point = eng::Vector2;

struct Line {
    std::vector<Point> points;
    bool closed = false;
};
using Gesture = std::vector<Line>;

struct Distances {
    float position = 0.0f;
    float curvature = 0.0f;
    float angle = 0.0f;
    float Score() const;
};

struct Template {
    Gesture gesture;
    bool useLinesOrder = false;
    bool useLinesDirections = false;
};

struct Result {
    int index = -1;  // the matched template, -1 for none
    Distances distances;
};

Gesture NormalizeData(const Gesture& data, bool normalizeScale);
Line Resample(const Line& line, int n);
std::vector<std::vector<int>> Permutations(std::vector<int> list, int low);
std::vector<float> Angles(const std::vector<Point>& points);
std::vector<float> Curvature(const std::vector<Point>& points);
float DeltaAngle(float x, float y);
Distances LinearListScore(const std::vector<Point>& a, const std::vector<Point>& b);
Distances CircularListScore(const std::vector<Point>& a, const std::vector<Point>& b);
Distances CalcScore(const Gesture& drawn, const Gesture& tmpl, bool useLinesDirections);
// One search over all templates on one thread.
Result Recognize(const Gesture& data, const std::vector<Template>& templates, bool normalizeScale);
// The results threads may merge first when the templates are split across threads search
// threads: one per thread whose best ties the overall best (just one without such ties).
std::vector<Result> RecognizeSplit(const Gesture& data, const std::vector<Template>& templates, bool normalizeScale,
                                   int threads);

}  // namespace oracle
