/*
 * Writes the player's progress and outfit to the preference store and the server, and reads them
 * back from the store. The saving methods copy whatever the game controller and its sound and
 * trend controllers hold at that moment, so Load has to run before the first save if earlier
 * progress is to survive. The stored save time doubles as the marker that a save exists: Load does
 * nothing until a local save that updates it has been committed. Missing controllers or services
 * are logged, and the parts that don't need them still go ahead where possible.
 */
#include "game/SaveGame.h"

#include <array>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "audio/SoundController.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/storage/PreferenceStore.h"
#include "game/GameController.h"
#include "online/PlayFabWrappers.h"
#include "scoring/FashionTrendController.h"

namespace {

using eng::PreferenceKind;
using eng::PreferenceStore;

// These texts are the stored format, and several of them also name the entries sent to the server.
// Changing one makes Load treat the value saved under the old name as missing.
constexpr const char* kLastSaved = "LastSaved";
constexpr const char* kGameOpenedCount = "GameOpenedCount";
constexpr const char* kDidCharSelect = "DidCharSelect";
constexpr const char* kFollowers = "Followers";
constexpr const char* kWorldTourHighScore = "WorldTourHighScore";
constexpr const char* kCoins = "Coins";
constexpr const char* kLastLocationCompleted = "LastLocationCompleted";
constexpr const char* kWorldTourUnlocked = "WorldTourUnlocked";
constexpr const char* kSoundMute = "SoundMute";
constexpr const char* kMusicMute = "MusicMute";
constexpr const char* kGotLinkGoogleReward = "GotLinkGoogleReward";
constexpr const char* kGotLinkFacebookReward = "GotLinkFacebookReward";
constexpr const char* kSavedTrends = "SavedTrends";
// Worn-item keys in the order they are saved and loaded.
constexpr std::array<const char*, 5> kWearingOrder{"FC", "HD", "TP", "BT", "FT"};

// Gives "LastCompletedLocation0" to "LastCompletedLocation3", each holding a date. Not to be
// confused with the similar "LastLocationCompleted", which holds a location index.
std::string LocationKey(size_t index) { return eng::Cat("LastCompletedLocation", static_cast<uint32_t>(index)); }
// "HD" becomes "Wearing_HD", both in the store and in the server data.
std::string WearingKey(const char* wornKey) { return std::string("Wearing_") + wornKey; }

// Flags are stored as integers because ReadFlag goes through ReadInt, which skips a key of the
// text kind.
int32_t Flag(bool value) { return value ? 1 : 0; }

PreferenceStore* Store(const GameServices* services) { return services ? services->preferences : nullptr; }

// Readers for Load: a missing key gives nothing; a key of the other kind or a text that does
// not parse (say, a date written under another language) gives nothing with a warning, and
// Load goes on with the next key.
std::optional<int32_t> ReadInt(const PreferenceStore& prefs, const std::string& key) {
    // Asking for the kind first separates a missing key, which is normal and passes silently, from
    // a mismatched one, which is logged.
    const PreferenceKind kind = prefs.KindOf(key);
    if (kind == PreferenceKind::None) return std::nullopt;
    if (kind != PreferenceKind::Int) {
        eng::Log::Warning(eng::Cat("SaveGame.Load: ", key, " is not an integer; skipped"));
        return std::nullopt;
    }
    return prefs.GetInt(key);
}

// The result has three states, and callers test for presence, not for truth: a stored 0 gives an
// optional holding false, so Load still assigns false, while a missing key leaves the field alone.
std::optional<bool> ReadFlag(const PreferenceStore& prefs, const std::string& key) {
    if (auto v = ReadInt(prefs, key)) return *v != 0;
    return std::nullopt;
}

std::optional<std::string> ReadText(const PreferenceStore& prefs, const std::string& key) {
    const PreferenceKind kind = prefs.KindOf(key);
    if (kind == PreferenceKind::None) return std::nullopt;
    if (kind != PreferenceKind::Text) {
        eng::Log::Warning(eng::Cat("SaveGame.Load: ", key, " is not a text; skipped"));
        return std::nullopt;
    }
    return prefs.GetString(key);
}

std::optional<eng::DateTime> ReadDate(const PreferenceStore& prefs, const std::string& key) {
    auto text = ReadText(prefs, key);
    // ReadText has already warned if the kind was wrong, so only a parse failure is reported
    // below.
    if (!text) return std::nullopt;
    auto value = eng::Culture::ParseDateTime(*text);
    if (!value) eng::Log::Warning(eng::Cat("SaveGame.Load: ", key, " does not hold a date-time; skipped"));
    return value;
}

// Doubles are kept as text, written with Culture::General, so they are read as text and parsed
// here.
std::optional<double> ReadNumber(const PreferenceStore& prefs, const std::string& key) {
    auto text = ReadText(prefs, key);
    if (!text) return std::nullopt;
    auto value = eng::Culture::ParseDouble(*text);
    if (!value) eng::Log::Warning(eng::Cat("SaveGame.Load: ", key, " does not hold a number; skipped"));
    return value;
}

}  // namespace

// The two targets are independent: either, both or neither may be asked for. updateLastSaved has
// an effect only on a local save that has a store.
void SaveGame::Save(bool local, bool server, bool updateLastSaved) {
    GameController* gc = gameCont.get();
    if (!gc) {
        eng::Log::Error("SaveGame.Save: no game controller; nothing saved");
        return;
    }
    const PlayerData& pd = gc->playerData;
    SoundController* sound = gc->soundCont.get();
    FashionTrendController* trends = gc->ftCont.get();

    // One transaction for the local keys and the server write, which the back-end wrapper keeps
    // in the same store until it is answered: a crash leaves both or neither.
    PreferenceStore* prefs = local ? Store(services) : nullptr;
    // Stays empty when there is no local save or no store; the commit at the end is then skipped,
    // and a server write goes out without a surrounding transaction.
    std::optional<PreferenceStore::Batch> batch;
    // Kept so that a failed commit can put the save time back.
    const eng::DateTime previous = lastSaved;
    if (local) {
        if (prefs) {
            // Opened before the first Set call and committed only after the server block, so that
            // both sets of writes fall inside it.
            batch.emplace(*prefs);
            if (updateLastSaved) {
                lastSaved = eng::DateTime::Now().ToUniversalTime();
                prefs->SetString(kLastSaved, eng::Culture::DateTimeG(lastSaved));
            }
            // Written as it stands; the counting up happens in Load.
            prefs->SetInt(kGameOpenedCount, gameOpened);
            prefs->SetInt(kDidCharSelect, Flag(gc->didCharSelect));
            prefs->SetString(kFollowers, eng::Culture::General(pd.followers));
            prefs->SetString(kWorldTourHighScore, eng::Culture::General(pd.bestWorldTourScore));
            prefs->SetInt(kCoins, pd.coins);
            prefs->SetInt(kLastLocationCompleted, pd.lastLocationCompleted);
            prefs->SetInt(kWorldTourUnlocked, Flag(pd.worldTourUnlocked));
            // Without the controller its flags are unknown here: keep what the store has.
            if (sound) {
                prefs->SetInt(kSoundMute, Flag(sound->soundMute));
                prefs->SetInt(kMusicMute, Flag(sound->musicMute));
            } else {
                eng::Log::Warning("SaveGame.Save: no sound controller; mute flags not saved");
            }
            for (size_t i = 0; i < pd.locationCompletedDateTime.size(); ++i)
                prefs->SetString(LocationKey(i), eng::Culture::DateTimeG(pd.locationCompletedDateTime[i]));
            prefs->SetInt(kGotLinkGoogleReward, Flag(pd.gotLinkGoogleReward));
            prefs->SetInt(kGotLinkFacebookReward, Flag(pd.gotLinkFacebookReward));
            if (trends) {
                prefs->SetString(kSavedTrends, trends->savedTrends);
            } else {
                eng::Log::Warning("SaveGame.Save: no fashion-trend controller; saved trends not saved");
            }
        } else {
            eng::Log::Error("SaveGame.Save: no preference store; progress not saved locally");
        }
    }

    // The server gets fewer values than the store: coins, the last location, mute flags,
    // completion dates and saved trends are left out. Flags travel as BoolText here, not as the 0
    // or 1 used locally.
    if (server) {
        std::map<std::string, std::string> data;
        data[kGameOpenedCount] = std::to_string(gameOpened);
        data[kDidCharSelect] = eng::BoolText(gc->didCharSelect);
        data[kGotLinkGoogleReward] = eng::BoolText(pd.gotLinkGoogleReward);
        data[kGotLinkFacebookReward] = eng::BoolText(pd.gotLinkFacebookReward);
        data[kFollowers] = eng::Culture::General(pd.followers);
        data[kWorldTourHighScore] = eng::Culture::General(pd.bestWorldTourScore);
        data[kWorldTourUnlocked] = eng::BoolText(pd.worldTourUnlocked);
        if (PlayFabWrappers* playfab = gc->playfab.get()) {
            playfab->DoUpdateUserData(data);
        } else {
            eng::Log::Warning("SaveGame.Save: no back-end wrapper; progress not sent to the server");
        }
    }

    // Nothing may return between opening the batch and this point, or the local keys would go
    // uncommitted. On failure lastSaved goes back to its earlier value, so memory doesn't claim a
    // save that the store lacks.
    if (batch && !batch->Commit()) {
        lastSaved = previous;
        eng::Log::Error("SaveGame.Save: the local save failed; the previous save is kept");
    }
}

void SaveGame::SaveWearing(bool local, bool server, bool updateLastSaved) {
    GameController* gc = gameCont.get();
    if (!gc) {
        eng::Log::Error("SaveGame.SaveWearing: no game controller; nothing saved");
        return;
    }
    const WornItems& wearing = gc->playerData.wearing;
    // A slot with nothing worn yields an empty text instead of being left out, so taking an item
    // off overwrites the id saved earlier. Load skips empty texts, which leaves that slot as it
    // was in memory.
    auto worn = [&](const char* key) {
        auto it = wearing.find(key);
        return it == wearing.end() ? std::string() : it->second;
    };

    // One transaction for the local keys and the kept server write, as in Save.
    PreferenceStore* prefs = local ? Store(services) : nullptr;
    std::optional<PreferenceStore::Batch> batch;
    const eng::DateTime previous = lastSaved;
    if (local) {
        if (prefs) {
            batch.emplace(*prefs);
            if (updateLastSaved) {
                lastSaved = eng::DateTime::Now().ToUniversalTime();
                prefs->SetString(kLastSaved, eng::Culture::DateTimeG(lastSaved));
            }
            // All five slots are written each time, whichever one changed.
            for (const char* key : kWearingOrder) prefs->SetString(WearingKey(key), worn(key));
        } else {
            eng::Log::Error("SaveGame.SaveWearing: no preference store; outfit not saved locally");
        }
    }

    if (server) {
        std::map<std::string, std::string> data;
        for (const char* key : kWearingOrder) data[WearingKey(key)] = worn(key);
        if (PlayFabWrappers* playfab = gc->playfab.get()) {
            playfab->DoUpdateUserData(data);
        } else {
            eng::Log::Warning("SaveGame.SaveWearing: no back-end wrapper; outfit not sent to the server");
        }
    }

    // Same order and same rollback as in Save: commit after the server write, restore the time if
    // it fails.
    if (batch && !batch->Commit()) {
        lastSaved = previous;
        eng::Log::Error("SaveGame.SaveWearing: the local save failed; the previous save is kept");
    }
}

// Touches only the stored value. The trend controller's own savedTrends stays as it is, and the
// next local Save writes that text over this one.
void SaveGame::ResetSavedTrends() {
    PreferenceStore* prefs = Store(services);
    if (!prefs) {
        eng::Log::Error("SaveGame.ResetSavedTrends: no preference store");
        return;
    }
    prefs->SetString(kSavedTrends, "");
}

// Each value is read on its own, so one bad or missing key costs only that field, which keeps what
// it had before. The values go straight into the live controllers and player data.
void SaveGame::Load() {
    GameController* gc = gameCont.get();
    const PreferenceStore* prefs = Store(services);
    if (!gc || !prefs) {
        eng::Log::Error("SaveGame.Load: no game controller or preference store; nothing loaded");
        return;
    }
    // A fresh install keeps every start-up default.
    if (!prefs->HasKey(kLastSaved)) return;

    PlayerData& pd = gc->playerData;
    SoundController* sound = gc->soundCont.get();
    FashionTrendController* trends = gc->ftCont.get();

    // The stored text carries no zone; it was written from UTC.
    if (auto v = ReadDate(*prefs, kLastSaved)) lastSaved = v->WithKind(eng::DateTimeKind::Utc);
    // Counts this opening: a stored 4 becomes 5. The largest int32_t is kept as it is, since
    // adding one would overflow. The new count reaches the store only with the next local Save, so
    // loading twice in between still gives 5.
    if (auto v = ReadInt(*prefs, kGameOpenedCount))
        gameOpened = *v == std::numeric_limits<int32_t>::max() ? *v : *v + 1;
    if (auto v = ReadFlag(*prefs, kDidCharSelect)) gc->didCharSelect = *v;
    // Followers and the high score go through the controller's update methods, unlike the coins
    // and flags below, which are assigned directly.
    if (auto v = ReadNumber(*prefs, kFollowers)) gc->UpdateFollowers(*v);
    if (auto v = ReadNumber(*prefs, kWorldTourHighScore)) gc->UpdateWorldTourHighScore(*v);
    if (auto v = ReadInt(*prefs, kCoins)) pd.coins = *v;
    if (auto v = ReadInt(*prefs, kLastLocationCompleted)) pd.lastLocationCompleted = *v;
    if (auto v = ReadFlag(*prefs, kWorldTourUnlocked)) pd.worldTourUnlocked = *v;
    if (sound) {
        if (auto v = ReadFlag(*prefs, kSoundMute)) sound->soundMute = *v;
        if (auto v = ReadFlag(*prefs, kMusicMute)) sound->musicMute = *v;
    } else {
        eng::Log::Warning("SaveGame.Load: no sound controller; mute flags not loaded");
    }
    // The dates are stored as culture-formatted text, so one that no longer parses is skipped and
    // its location keeps the value set before Load.
    for (size_t i = 0; i < pd.locationCompletedDateTime.size(); ++i)
        if (auto v = ReadDate(*prefs, LocationKey(i))) pd.locationCompletedDateTime[i] = *v;
    if (auto v = ReadFlag(*prefs, kGotLinkGoogleReward)) pd.gotLinkGoogleReward = *v;
    if (auto v = ReadFlag(*prefs, kGotLinkFacebookReward)) pd.gotLinkFacebookReward = *v;
    for (const char* key : kWearingOrder) {
        auto v = ReadText(*prefs, WearingKey(key));
        // The presence test has to come first, because v is dereferenced right after it.
        if (v && !v->empty()) pd.wearing[key] = *v;
    }
    if (auto v = ReadText(*prefs, kSavedTrends)) {
        if (trends) {
            trends->savedTrends = *v;
        } else {
            eng::Log::Warning("SaveGame.Load: no fashion-trend controller; saved trends not loaded");
        }
    }

    // Logs the outcome for all locations after loading, including those whose key was missing or
    // skipped.
    for (size_t i = 0; i < pd.locationCompletedDateTime.size(); ++i)
        eng::Log::Info(eng::Cat("LastCompletedLocation", static_cast<uint32_t>(i), "=",
                                eng::Culture::DateTimeG(pd.locationCompletedDateTime[i])));
}
