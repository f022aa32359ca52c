#include "audio/Autodestruct.h"

void Autodestruct::Awake() {
    // Filled with the effect-component work.
}

eng::Routine Autodestruct::DestructRoutine() {
    // Filled with the effect-component work.
    co_return;
}
