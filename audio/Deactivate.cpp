#include "audio/Deactivate.h"

void Deactivate::DeactivateObject() {
    // Filled with the effect-component work.
}

void Deactivate::DeactivateRoot() {
    // Filled with the effect-component work.
}

eng::Routine Deactivate::DeactivateRoutine() {
    // Filled with the effect-component work.
    co_return;
}
