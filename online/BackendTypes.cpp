#include "online/BackendTypes.h"

namespace ClientModels {

std::string BackendError::GenerateErrorReport() const {
    std::string report = ApiEndpoint + ": " + ErrorMessage;
    for (const auto& [field, messages] : ErrorDetails)
        for (const auto& message : messages) report += "\n" + field + ": " + message;
    return report;
}

}  // namespace ClientModels
