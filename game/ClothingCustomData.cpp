/*
 * Reads a clothing item's bonuses, jump modifier, heel flag and trend keywords from JSON text.
 * Once the text parses as an object a record is returned, since the outcome of the single member
 * reads is not consulted.
 */
#include "game/ClothingCustomData.h"

#include "game/JsonFields.h"

std::optional<ClothingCustomData> ClothingCustomData::CreateFromJSON(const std::string& json) {
    const auto doc = jsonfields::ParseObject(json, "ClothingCustomData");
    if (!doc) return std::nullopt;

    ClothingCustomData d;
    const jsonfields::Fields f(*doc, "ClothingCustomData");
    f.Read("StyleBonusCatchables", d.StyleBonusCatchables);
    f.Read("StyleBonusTurns", d.StyleBonusTurns);
    f.Read("StyleBonusJumps", d.StyleBonusJumps);
    f.Read("StyleBonusPoses", d.StyleBonusPoses);
    f.Read("JumpModifier", d.JumpModifier);
    f.Read("HighHeels", d.HighHeels);
    f.Read("FashionTrendKeywords", d.FashionTrendKeywords);
    return d;
}
