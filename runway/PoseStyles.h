#pragma once
// Which named pose the model strikes for each gesture pattern: content/animators/ModelPoses.json,
//   {"patterns": {"london_0": "HandOnHip", "london_1": "OverShoulder", ...}}
// read into pattern id -> the model animator's integer "PoseStyle" (eng::PoseStyle). A fault is
// logged and skipped: a broken file gives no entries, an unknown style name leaves its pattern out.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

std::map<std::string, int32_t> ParsePoseStyles(std::string_view json, std::string_view sourceName);
// The file animators/<name>.json of the content folder; empty (after a log line) when missing.
std::map<std::string, int32_t> LoadPoseStyles(std::string_view name);
