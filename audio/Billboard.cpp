#include "audio/Billboard.h"

void Billboard::LateUpdate() {
    // Filled with the effect-component work.
}
