/*
 * Picks one part template at random on Awake and instantiates it under this object, at its
 * position and rotation. An empty list or a vanished part logs a warning and attaches nothing.
 */
#include "wardrobe/ModelAddons.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

void ModelAddons::Awake() { AttachParts(); }

void ModelAddons::AttachParts() {
    if (part.empty()) {
        eng::Log::Warning(eng::Cat("ModelAddons on ", object().name(), ": no parts to choose from; nothing attached"));
        return;
    }
    // The upper limit passed is the size itself, so the index relies on RandomInt leaving that
    // value out: three parts need 0 to 2.
    randPart = part[static_cast<size_t>(eng::RandomInt(0, static_cast<int>(part.size())))];
    eng::Object* chosen = randPart.get();
    if (!chosen) {
        eng::Log::Warning(eng::Cat("ModelAddons on ", object().name(), ": the chosen part is gone; nothing attached"));
        return;
    }
    // Done before Instantiate, so that the new copy already has the material.
    if (copyMat) {
        if (const auto* own = object().GetComponent<eng::MeshRenderer>()) {
            randMat = own->material;
            // The template itself takes the material, so this copy and every later one wear it.
            if (auto* renderer = chosen->GetComponentInChildren<eng::MeshRenderer>(true)) renderer->material = randMat;
        } else {
            eng::Log::Warning(eng::Cat("ModelAddons on ", object().name(), ": copyMat without a renderer here; the part keeps its material"));
        }
    }
    scene().Instantiate(*chosen, &object(), object().position(), object().rotation());
}
