/*
 * Turns JSON text into trend records, handling each array entry on its own and keeping the array's
 * order. Text that does not parse as an object gives nullopt, while an object without a usable
 * Trends list gives a record with no trends.
 */
#include "scoring/PredefinedFashionTrendData.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/JsonFields.h"

std::optional<PredefinedFashionTrendData> PredefinedFashionTrendData::CreateFromJSON(const std::string& json) {
    auto doc = jsonfields::ParseObject(json, "PredefinedFashionTrends");
    if (!doc) return std::nullopt;

    PredefinedFashionTrendData data;
    const jsonfields::Fields top(*doc, "PredefinedFashionTrends");
    const jsonfields::Json* trends = top.List("Trends");
    if (!trends) return data;

    for (size_t i = 0; i < trends->size(); ++i) {
        const jsonfields::Json& entry = (*trends)[i];
        // The index counts skipped entries too, so a warning about Trends[2] points at the third
        // element of the array.
        const std::string where = eng::Cat("PredefinedFashionTrends.Trends[", static_cast<uint64_t>(i), "]");
        if (!entry.is_object()) {
            // One broken record must not cost the others.
            eng::Log::Warning(where + ": not a JSON object; skipped");
            continue;
        }
        const jsonfields::Fields f(entry, where);
        TrendData t;
        f.Read("Name", t.Name);
        f.Read("Description", t.Description);
        f.Read("DayOfYear", t.DayOfYear);
        f.Read("StartTimeString", t.StartTimeString);
        f.Read("EndTimeString", t.EndTimeString);
        f.Read("Keywords", t.Keywords);
        // StartTime and EndTime are still at their defaults here.
        data.Trends.push_back(std::move(t));
    }
    return data;
}
