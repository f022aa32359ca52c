#include "wardrobe/ModelAddons.h"

void ModelAddons::Awake() {
    // Filled with the character-builder work.
}

void ModelAddons::AttachParts() {
    // Filled with the character-builder work.
}
