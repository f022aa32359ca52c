/*
 * Starts a routine in Awake that waits, then has the scene destroy the object.
 */
#include "audio/Autodestruct.h"

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

void Autodestruct::Awake() { StartRoutine(DestructRoutine()); }

eng::Routine Autodestruct::DestructRoutine() {
    co_await eng::Wait(destructTime);
    if (eng::Object* self = gameObject()) scene().Destroy(self);
}
