#include "audio/BoneDebug.h"

void BoneDebug::DrawDebugOverlay() {
    // Filled with the effect-component work.
}
