/*
 * Turns the level JSON into nested records, top down: the document gives locations, and each
 * location gives its levels through the same list reader. Only a text that fails to parse as an
 * object yields no record; a bad list entry costs just that entry.
 */
#include "game/AllLevelData.h"

#include "game/JsonFields.h"

namespace {

using jsonfields::Fields;
using jsonfields::Json;

// An entry of a record list: absent for null, and for anything that is not an object (warned).
template <typename Record, typename ReadFn>
std::vector<std::optional<Record>> ReadList(const Json* list, const std::string& where, ReadFn read) {
    // A missing list reads as an empty one.
    std::vector<std::optional<Record>> out;
    if (!list) return out;
    out.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        // The path grows with the nesting, so a warning can name
        // "AllLevelData.Locations[1].Levels[0]".
        const std::string at = eng::Cat(where, "[", static_cast<uint64_t>(i), "]");
        if (e.is_object()) {
            out.push_back(read(Fields(e, at)));
        } else {
            if (!e.is_null()) eng::Log::Warning(eng::Cat(at, ": not an object; entry left out"));
            // The empty slot keeps later entries at their own index: [{}, null, 5] gives three
            // entries, the last two absent, with a warning for the 5 alone.
            out.push_back(std::nullopt);
        }
    }
    return out;
}

LevelData ReadLevel(const Fields& f) {
    LevelData d;
    f.Read("Name", d.Name);
    f.Read("Desc", d.Desc);
    f.Read("Quote", d.Quote);
    f.Read("Speed", d.Speed);
    f.Read("SpeedEaseBack", d.SpeedEaseBack);
    f.Read("SpeedEaseBackMin", d.SpeedEaseBackMin);
    f.Read("PoseTime", d.PoseTime);
    f.Read("ObstacleTypes", d.ObstacleTypes);
    f.Read("MinObstacles", d.MinObstacles);
    f.Read("MaxObstacles", d.MaxObstacles);
    return d;
}

LocationData ReadLocation(const Fields& f) {
    LocationData d;
    f.Read("Name", d.Name);
    f.Read("Gestures", d.Gestures);
    d.Levels = ReadList<LevelData>(f.List("Levels"), f.where() + ".Levels", ReadLevel);
    return d;
}

}  // namespace

std::optional<AllLevelData> AllLevelData::CreateFromJSON(const std::string& json) {
    const auto doc = jsonfields::ParseObject(json, "AllLevelData");
    if (!doc) return std::nullopt;

    AllLevelData d;
    const Fields f(*doc, "AllLevelData");
    d.Locations = ReadList<LocationData>(f.List("Locations"), "AllLevelData.Locations", ReadLocation);
    return d;
}
