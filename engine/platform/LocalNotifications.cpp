/*
 * Keeps a list of notifications sorted by fire time, mirrors it to a JSON file, and passes due
 * ones to a callback or the log. The constructor loads the list through ReadStore; Schedule and
 * ShowDue change it and finish with Save, which rewrites the whole file through WriteStore. The
 * ascending order of scheduled_ matters throughout: ShowDue tests only the front, and the size cap
 * cuts from the back. Channels are not stored, so they must be registered again in each run before
 * ShowDue can find them.
 */
#include "engine/platform/LocalNotifications.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/PrivateFile.h"
#include "engine/core/Text.h"

namespace eng {

namespace {

using json = nlohmann::json;

constexpr size_t kMaxStoreBytes = 1 << 20;
// Both text limits count bytes, not characters. This one also bounds channel ids and sound names
// in ReadStore.
constexpr size_t kMaxTitle = 256;
constexpr size_t kMaxText = 4096;

// "YYYY-MM-DD hh:mm:ss" straight from the ticks.
std::string Stamp(const DateTime& t) {
    using namespace std::chrono;
    int64_t ticks = t.Ticks() - DateTime::UnixEpochTicks;
    // Division truncates toward zero, so a negative remainder takes off one more second. One tick
    // before the epoch gives 0 - 1 = -1, printed as 1969-12-31 23:59:59 rather than 1970-01-01
    // 00:00:00.
    int64_t secs = ticks / DateTime::TicksPerSecond - (ticks % DateTime::TicksPerSecond < 0 ? 1 : 0);
    sys_seconds at{seconds(secs)};
    auto day = floor<days>(at);
    year_month_day ymd{day};
    hh_mm_ss hms{at - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return text;
}

// An empty string is a valid value, distinct from nullopt, so an entry with no sound name still
// loads.
std::optional<std::string> TextField(const json& entry, const char* name, size_t maxLength) {
    auto it = entry.find(name);
    if (it == entry.end() || !it->is_string()) return std::nullopt;
    std::string s = it->get<std::string>();
    if (s.size() > maxLength) return std::nullopt;
    return s;
}

bool EarlierFire(const LocalNotification& a, const LocalNotification& b) { return a.fireTime < b.fireTime; }

}  // namespace

DesktopLocalNotifications::DesktopLocalNotifications(DesktopNotificationSettings settings)
    : settings_(std::move(settings)) {
    if (settings_.storeFile.empty()) return;
    std::string why;
    auto text = ReadSmallFile(settings_.storeFile.string(), kMaxStoreBytes, &why);
    if (!text) {
        // A missing file is the normal first run and passes silently; other read failures are
        // logged.
        if (why != "missing")
            Log::Warning(Cat("LocalNotifications: ", settings_.storeFile.string(), " cannot be read (", why,
                             "); the notifications kept there are lost"));
        return;
    }
    auto kept = ReadStore(*text);
    if (!kept) {
        Log::Warning(Cat("LocalNotifications: ", settings_.storeFile.string(),
                         " does not hold scheduled notifications; starting with none"));
        return;
    }
    scheduled_ = std::move(*kept);
    if (!scheduled_.empty()) Log::Info(Cat("LocalNotifications: ", scheduled_.size(), " notifications still scheduled"));
}

void DesktopLocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    Log::Info(Cat("LocalNotifications: channel ", channel.id, " registered"));
    // Registering an id again replaces the entry in place, so ids stay unique.
    for (auto& c : channels_) {
        if (c.id == channel.id) {
            c = channel;
            return;
        }
    }
    channels_.push_back(channel);
}

void DesktopLocalNotifications::Schedule(const LocalNotification& notification) {
    Log::Info(Cat("LocalNotifications: \"", notification.title, "\" on channel ", notification.channelId,
                  " scheduled for ", Stamp(notification.fireTime)));
    // upper_bound places the new entry after those with an equal fire time, so ties show in the
    // order they were scheduled.
    scheduled_.insert(std::upper_bound(scheduled_.begin(), scheduled_.end(), notification, EarlierFire), notification);
    // The dropped entry can be the new one: with 64 kept, a 65th that fires after all of them is
    // cut at once.
    if (scheduled_.size() > kMaxKept) {
        Log::Warning(Cat("LocalNotifications: more than ", kMaxKept, " scheduled; the last one is dropped"));
        scheduled_.resize(kMaxKept);
    }
    Save();
}

void DesktopLocalNotifications::ShowDue() {
    // This early return keeps a call on every frame cheap, with no file write unless something is
    // due.
    if (scheduled_.empty() || DateTime::Now() < scheduled_.front().fireTime) return;
    const DateTime now = DateTime::Now();
    size_t due = 0;
    while (due < scheduled_.size() && scheduled_[due].fireTime <= now) ++due;
    for (size_t i = 0; i < due; ++i) {
        // n refers into scheduled_, so the show callback must not call Schedule, which can move
        // the elements.
        const LocalNotification& n = scheduled_[i];
        const NotificationChannel* channel = nullptr;
        for (const auto& c : channels_)
            if (c.id == n.channelId) channel = &c;
        const bool shown = settings_.show && settings_.show(n, channel);
        if (shown)
            Log::Info(Cat("LocalNotifications: \"", n.title, "\" shown on the desktop (due ", Stamp(n.fireTime), ")"));
        else
            Log::Info(Cat("LocalNotifications: due ", Stamp(n.fireTime), ": ", n.title, ": ", n.text));
        shown_.push_back(n);
    }
    // Entries leave the list and the file only after being shown, so a run that ends midway shows
    // them again at the next start.
    scheduled_.erase(scheduled_.begin(), scheduled_.begin() + static_cast<std::ptrdiff_t>(due));
    Save();
}

void DesktopLocalNotifications::Save() const {
    if (settings_.storeFile.empty()) return;
    if (auto problem = WritePrivateFile(settings_.storeFile.string(), WriteStore(scheduled_)))
        Log::Error(Cat("LocalNotifications: ", settings_.storeFile.string(), " cannot be written (", *problem,
                       "); the scheduled notifications last only for this run"));
}

std::string DesktopLocalNotifications::WriteStore(const std::vector<LocalNotification>& notifications) {
    json list = json::array();
    for (const auto& n : notifications)
        list.push_back({{"Channel", n.channelId},
                        {"Title", n.title},
                        {"Text", n.text},
                        {"FireTicks", n.fireTime.Ticks()},
                        {"Sound", n.soundName}});
    // The replace handler turns invalid UTF-8 into the replacement character, where the default
    // would throw.
    return json{{"Notifications", list}}.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<std::vector<LocalNotification>> DesktopLocalNotifications::ReadStore(std::string_view text) {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto list = doc.find("Notifications");
    if (list == doc.end() || !list->is_array()) return std::nullopt;
    std::vector<LocalNotification> out;
    for (const json& entry : *list) {
        // The cap counts readable entries in file order. Save writes a sorted list, so these are
        // the earliest ones.
        if (!entry.is_object() || out.size() >= kMaxKept) continue;
        auto channel = TextField(entry, "Channel", kMaxTitle);
        auto title = TextField(entry, "Title", kMaxTitle);
        auto body = TextField(entry, "Text", kMaxText);
        auto sound = TextField(entry, "Sound", kMaxTitle);
        auto ticks = entry.find("FireTicks");
        if (!channel || !title || !body || !sound || ticks == entry.end() || !ticks->is_number_integer()) continue;
        int64_t t = -1;
        // Large values are compared while still unsigned, because a cast could turn them negative.
        // For 2^63, t stays -1 and the range check below drops the entry.
        if (ticks->is_number_unsigned()) {
            const uint64_t u = ticks->get<uint64_t>();
            if (u <= static_cast<uint64_t>(DateTime::MaxTicks)) t = static_cast<int64_t>(u);
        } else {
            t = ticks->get<int64_t>();
        }
        if (t < 0 || t > DateTime::MaxTicks) continue;
        out.push_back({*channel, *title, *body, DateTime(t, DateTimeKind::Local), *sound});
    }
    // A stable sort restores the order the other methods need, even after a hand edit, and leaves
    // ties in file order.
    std::stable_sort(out.begin(), out.end(), EarlierFire);
    return out;
}

}  // namespace eng
