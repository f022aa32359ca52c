#pragma once
// The recognizer's answer. Results are shared by pointer: the failed result is one shared
// instance, recognised by identity, never by content (its distances are 0, so its score
// would read as a perfect 1).

#include <memory>

#include "gesture/GesturePattern.h"
#include "gesture/Score.h"

class RecognitionResult;
using RecognitionResultPtr = std::shared_ptr<const RecognitionResult>;

class RecognitionResult {
public:
    std::shared_ptr<const GesturePattern> gesture;  // the matched template, or none
    Score score;
    float recognitionTime = 0.0f;  // seconds the recognition took

    // The process-wide instance that stands for a failed recognition.
    static const RecognitionResultPtr& Empty();
    static bool IsEmpty(const RecognitionResultPtr& r) { return r == Empty(); }
};
