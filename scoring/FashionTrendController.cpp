/*
 * Chooses the current trend keywords and counts how many of a given list match them. Keyword lists
 * come from content through LoadTrendContent, and dated records through SetCustomTrends.
 * ChooseNewTrend asks CheckCustomTrends first, then falls back to the saved text or a random draw,
 * and stores the result both as a list and as joined text. These two forms must change together,
 * because matching reads the list while saving and comparing use the text.
 */
#include "scoring/FashionTrendController.h"

#include <algorithm>
#include <utility>

#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/storage/Resources.h"
#include "game/JsonFields.h"

namespace {

constexpr const char* kNoTrendName = "Current Trends";

std::string Join(const std::vector<std::string>& words) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += ',';
        out += words[i];
    }
    return out;
}

// Every delimiter ends a piece, so "Red, Floral" keeps the empty piece between them.
std::vector<std::string> Split(const std::string& text, const std::array<char, 2>& delimiters) {
    // Starting with one piece means that n delimiters give n + 1 pieces, and an empty text gives a
    // single empty piece.
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (std::find(delimiters.begin(), delimiters.end(), c) != delimiters.end()) {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

// Trend periods are local times; a text written with a zone is brought to local time.
std::optional<eng::DateTime> ParseLocalTime(const std::string& text) {
    auto parsed = eng::Culture::ParseDateTime(text);
    if (!parsed) return std::nullopt;
    // Only a UTC result is shifted. Any other is labelled local with its clock time unchanged.
    if (parsed->Kind() == eng::DateTimeKind::Utc) return parsed->ToLocalTime();
    return parsed->WithKind(eng::DateTimeKind::Local);
}

// Returns the address of the caller's own list, which lets ChooseNewTrend tell which one was empty
// by comparing pointers.
const std::vector<std::string>* FirstEmpty(const std::vector<std::string>& a, const std::vector<std::string>& b,
                                           const std::vector<std::string>& c) {
    if (a.empty()) return &a;
    if (b.empty()) return &b;
    if (c.empty()) return &c;
    return nullptr;
}

}  // namespace

bool FashionTrendController::LoadTrendContent(std::string_view name) {
    const std::string where = eng::Cat("FashionTrendController: trends/", name);
    auto text = eng::Resources::LoadText("trends", name);
    if (!text) {
        eng::Log::Error(where + " not found; the keyword lists stay as they are");
        return false;
    }
    auto doc = jsonfields::ParseObject(*text, where);
    if (!doc) return false;

    const jsonfields::Fields f(*doc, where);
    // Everything is read into locals first, so a failed check below leaves the members untouched.
    std::vector<std::string> colors, styles, misc, tutorial;
    std::string item;
    f.Read("Colors", colors);
    f.Read("Styles", styles);
    f.Read("Misc", misc);
    f.Read("TutorialItem", item);
    f.Read("TutorialTrends", tutorial);
    // A draw needs a word from every list.
    if (colors.empty() || styles.empty() || misc.empty()) {
        eng::Log::Error(where + ": Colors, Styles and Misc each need at least one keyword; nothing loaded");
        return false;
    }
    if (item.empty() || tutorial.empty()) {
        eng::Log::Error(where + ": TutorialItem and TutorialTrends are required; nothing loaded");
        return false;
    }
    // From here on nothing can fail, so the five members change together.
    trendColors = std::move(colors);
    trendStyles = std::move(styles);
    trendMisc = std::move(misc);
    tutorialItem = std::move(item);
    tutorialTrends = std::move(tutorial);
    return true;
}

// Replaces all earlier records, even when none of the new ones can be read, which leaves an empty
// list. activeCustomTrend keeps its old index until CheckCustomTrends runs again.
void FashionTrendController::SetCustomTrends(const PredefinedFashionTrendData& trendData) {
    PredefinedFashionTrendData kept;
    kept.Trends.reserve(trendData.Trends.size());
    for (const TrendData& source : trendData.Trends) {
        // Both texts must parse, also for a record that is judged by its DayOfYear.
        auto start = ParseLocalTime(source.StartTimeString);
        auto end = ParseLocalTime(source.EndTimeString);
        if (!start || !end) {
            // A record whose period cannot be read could never be judged; the others still count.
            const bool badStart = !start;
            eng::Log::Warning(eng::Cat("SetCustomTrends: trend \"", source.Name, "\" ignored: ",
                                       badStart ? "StartTimeString" : "EndTimeString", " \"",
                                       badStart ? source.StartTimeString : source.EndTimeString,
                                       "\" is not a date and time"));
            continue;
        }
        TrendData t = source;
        t.StartTime = *start;
        t.EndTime = *end;
        kept.Trends.push_back(std::move(t));
    }
    customTrends = std::move(kept);
}

void FashionTrendController::CheckCustomTrends() {
    activeCustomTrend = -1;
    if (!customTrends) return;
    const eng::DateTime now = eng::DateTime::Now();
    const int today = now.DayOfYear();
    const auto& trends = customTrends->Trends;
    for (size_t i = 0; i < trends.size(); ++i) {
        const TrendData& t = trends[i];
        // A DayOfYear of -1 selects the period, which includes its start and excludes its end, so
        // back-to-back periods never overlap. Any other value, say 45, is active throughout day 45
        // of each year and ignores the period.
        const bool active = t.DayOfYear == -1 ? (now >= t.StartTime && now < t.EndTime) : t.DayOfYear == today;
        if (active) {
            // The first match wins, so the order of the records settles overlaps.
            activeCustomTrend = static_cast<int32_t>(i);
            return;
        }
    }
}

bool FashionTrendController::ChooseNewTrend(bool useSaved) {
    // Taken before CheckCustomTrends overwrites the index, as it is the only way to tell a newly
    // started custom trend from one already running.
    const int32_t previousCustomTrend = activeCustomTrend;
    CheckCustomTrends();

    std::vector<std::string> list;
    bool isNew = false;
    if (activeCustomTrend >= 0) {
        list = customTrends->Trends[static_cast<size_t>(activeCustomTrend)].Keywords;
        // Going from -1 to 0 counts as new, while staying at 0 does not, so a running trend is
        // announced once.
        isNew = activeCustomTrend != previousCustomTrend;
    } else if (!useSaved || savedTrends.empty()) {
        // On this failure the current and saved trends stay, though activeCustomTrend has already
        // been refreshed.
        if (const auto* empty = FirstEmpty(trendColors, trendStyles, trendMisc)) {
            const char* which = empty == &trendColors ? "trendColors" : empty == &trendStyles ? "trendStyles" : "trendMisc";
            eng::Log::Error(eng::Cat("ChooseNewTrend: ", which, " is empty; the trends stay ", curTrendsAsString));
            return false;
        }
        // A list of 12 words gives an index from 0 to 11. The three indices describe the last
        // random draw and are not updated when custom or saved trends are used.
        curTrendColor = eng::RandomInt(0, static_cast<int>(trendColors.size()));
        curTrendStyle = eng::RandomInt(0, static_cast<int>(trendStyles.size()));
        curTrendMisc = eng::RandomInt(0, static_cast<int>(trendMisc.size()));
        list = {trendColors[static_cast<size_t>(curTrendColor)], trendStyles[static_cast<size_t>(curTrendStyle)],
                trendMisc[static_cast<size_t>(curTrendMisc)]};
        isNew = true;
    } else {
        // Must be compared before curTrendsAsString is overwritten, or the answer would always be
        // false.
        isNew = curTrendsAsString != savedTrends;
        curTrendsAsString = savedTrends;
        list = Split(savedTrends, delimiters);
    }

    curTrends = std::move(list);
    curTrendsAsString = Join(curTrends);
    // Whatever was chosen is written back, so a random draw made with useSaved is reused by the
    // next such call until ResetSavedTrends clears it.
    if (useSaved) savedTrends = curTrendsAsString;

    eng::Log::Info("ChooseNewTrend: " + curTrendsAsString);
    return isNew;
}

void FashionTrendController::UseTutorialTrend() {
    // savedTrends is left alone, so the location's own trends survive the tutorial.
    curTrends = tutorialTrends;
    curTrendsAsString = Join(curTrends);
}

// Matching is exact and case-sensitive. A repeated keyword counts each time: two entries of "Red"
// against a current "Red" give 2.
int32_t FashionTrendController::GetMatchingTrendCount(const std::vector<std::string>& keywords) const {
    int32_t count = 0;
    for (const std::string& keyword : keywords) {
        // Empty pieces of a split keyword text never match, not even an empty saved entry.
        if (keyword.empty()) continue;
        if (std::find(curTrends.begin(), curTrends.end(), keyword) != curTrends.end()) ++count;
    }
    return count;
}

std::string FashionTrendController::GetTrendName() const {
    // The index may be stale after new title data replaced the records.
    if (!customTrends || activeCustomTrend < 0 || static_cast<size_t>(activeCustomTrend) >= customTrends->Trends.size())
        return kNoTrendName;
    return customTrends->Trends[static_cast<size_t>(activeCustomTrend)].Name;
}

std::string FashionTrendController::GetTrendsAsString() const { return curTrendsAsString; }

void FashionTrendController::ResetSavedTrends() { savedTrends.clear(); }
