/*
 * Switches objects off: DeactivateObject starts a routine that waits before acting on
 * targetObject, while DeactivateRoot acts on its own object without a wait.
 */
#include "audio/Deactivate.h"

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"

void Deactivate::DeactivateObject() {
    eng::Log::Info(" Turn off LevelInfo ");
    StartRoutine(DeactivateRoutine());
}

void Deactivate::DeactivateRoot() { object().SetActive(false); }

eng::Routine Deactivate::DeactivateRoutine() {
    // Each call waits on its own.
    eng::Log::Info(eng::Cat(" waitTime = ", waitTime, " targetObject = ",
                            targetObject ? targetObject->name() : std::string("none")));
    co_await eng::Wait(waitTime);
    // Fetched again after the wait, as the target may be gone by then.
    if (eng::Object* target = targetObject.get()) target->SetActive(false);
}
