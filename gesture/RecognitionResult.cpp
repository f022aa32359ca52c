/*
 * Builds the shared failed result on first use and returns it afterwards.
 */
#include "gesture/RecognitionResult.h"

const RecognitionResultPtr& RecognitionResult::Empty() {
    static const RecognitionResultPtr empty = std::make_shared<const RecognitionResult>();
    return empty;
}
