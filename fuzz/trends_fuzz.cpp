// Feeds arbitrary text to the predefined fashion trends as the title data brings them: the JSON
// reader, then the trend controller that parses each record's times and picks today's trend.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/Scene.h"
#include "fuzz/FuzzSupport.h"
#include "scoring/FashionTrendController.h"
#include "scoring/PredefinedFashionTrendData.h"

using fuzzing::Check;

namespace {

struct Rig {
    eng::Scene scene;
    FashionTrendController* trends = nullptr;
    Rig() {
        eng::Object& holder = scene.CreateObject("Trends");
        holder.SetActive(false);
        trends = holder.AddComponent<FashionTrendController>();
        trends->trendColors = {"Red"};
        trends->trendStyles = {"Floral"};
        trends->trendMisc = {"Hat"};
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig rig;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = PredefinedFashionTrendData::CreateFromJSON(text);
    if (!parsed) return 0;
    FashionTrendController& t = *rig.trends;
    t.SetCustomTrends(*parsed);
    t.savedTrends.clear();
    t.ChooseNewTrend(true);
    Check(t.activeCustomTrend >= -1 && (t.activeCustomTrend == -1 || (t.customTrends && t.activeCustomTrend < static_cast<int32_t>(t.customTrends->Trends.size()))));
    Check(!t.GetTrendName().empty() || t.activeCustomTrend >= 0);
    t.GetMatchingTrendCount({"Red", ""});
    return 0;
}
