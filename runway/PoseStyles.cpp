/*
 * Turns a JSON text into a map from pattern id to pose style number. LoadPoseStyles fetches the
 * text and hands it to ParsePoseStyles, which checks the document's shape before it reads an
 * entry. Malformed JSON gives a shorter or empty map rather than an exception.
 */
#include "runway/PoseStyles.h"

#include <nlohmann/json.hpp>

#include "engine/anim/HumanoidRig.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/storage/Resources.h"

std::map<std::string, int32_t> ParsePoseStyles(std::string_view json, std::string_view sourceName) {
    std::map<std::string, int32_t> styles;
    // The last argument turns exceptions off, so bad JSON yields a discarded value, which is not
    // an object and fails the check below.
    const nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    const auto patterns = doc.is_object() ? doc.find("patterns") : doc.end();
    if (!doc.is_object() || patterns == doc.end() || !patterns->is_object()) {
        eng::Log::Error(eng::Cat("PoseStyles: ", sourceName, " has no \"patterns\" object; every pose is the first style"));
        return styles;
    }
    for (auto it = patterns->begin(); it != patterns->end(); ++it) {
        eng::PoseStyle style = eng::PoseStyle::HandOnHip;
        // The string test has to come first, since get throws when the value is of another type.
        if (!it.value().is_string() || !eng::PoseStyleNamed(it.value().get<std::string>(), style)) {
            eng::Log::Error(eng::Cat("PoseStyles: ", sourceName, ": \"", it.key(), "\" names no pose; it strikes the first style"));
            continue;
        }
        styles[it.key()] = static_cast<int32_t>(style);
    }
    return styles;
}

std::map<std::string, int32_t> LoadPoseStyles(std::string_view name) {
    const std::string source = eng::Cat("animators/", name, ".json");
    auto text = eng::Resources::LoadText("animators", name);
    if (!text) {
        eng::Log::Error(eng::Cat("PoseStyles: ", source, " cannot be read; every pose is the first style"));
        return {};
    }
    return ParsePoseStyles(*text, source);
}
