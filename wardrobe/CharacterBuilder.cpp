#include "wardrobe/CharacterBuilder.h"

void CharacterBuilder::BuildCharacter(const WornItems& /*wearing*/, bool /*receivesShadows*/) {
    // Filled with the character-builder work.
}

void CharacterBuilder::DestroyDynamicPieces() {
    // Filled with the character-builder work.
}

eng::Object* CharacterBuilder::FindChildByName(const std::string& /*thisName*/, eng::Object& /*thisGObj*/) const {
    // Filled with the character-builder work.
    return nullptr;
}
