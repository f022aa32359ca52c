#include "scoring/AudienceController.h"

void AudienceController::Awake() {
    // Filled with the feedback and crowd work.
}

void AudienceController::RestoreAudience() {
    // Filled with the feedback and crowd work.
}

void AudienceController::FindObjectwithTag(const std::string& /*tag*/) {
    // Filled with the feedback and crowd work.
}
