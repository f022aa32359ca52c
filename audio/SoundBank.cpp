/*
 * Turns a JSON bank text into live audio sources on the sound controller's object. LoadSoundBank
 * parses the text and walks its fields, SlotsOf maps field names to the addresses of the
 * controller members they fill, and Builder checks an entry, gets its clip and adds the source.
 * Clips are kept at two levels: Builder remembers what one load has built, while SharedEffect
 * keeps unstreamed clips for the whole process. A faulty entry is logged and counted without
 * stopping the rest, but an unreadable bank ends the load before a controller field is touched.
 */
#include "audio/SoundBank.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/SoundController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/storage/Resources.h"

namespace {

using Json = nlohmann::json;
using SourceRef = eng::Ref<eng::AudioSource>;
using SourceList = std::vector<SourceRef>;

constexpr const char* kFolder = "audio";

struct Slots {
    // Both maps hold addresses of the controller's own members, so a Slots must not outlive the
    // controller it was made from.
    std::map<std::string, SourceRef*, std::less<>> singles;
    std::map<std::string, SourceList*, std::less<>> lists;
};

// Names are matched exactly as spelled, the capital S of "Screams" included. A new source field on
// the controller needs a row here, or its bank entry is skipped with a warning.
Slots SlotsOf(SoundController& s) {
    Slots slots;
    slots.singles = {{"click", &s.click},
                     {"correctTurn", &s.correctTurn},
                     {"missedTurn", &s.missedTurn},
                     {"loseGame", &s.loseGame},
                     {"winGame", &s.winGame},
                     {"applause", &s.applause},
                     {"falling1", &s.falling1},
                     {"jump", &s.jump},
                     {"jumpBoing", &s.jumpBoing},
                     {"stumble", &s.stumble},
                     {"slideIn", &s.slideIn},
                     {"slideOut", &s.slideOut},
                     {"cameraSound", &s.cameraSound},
                     {"itemPickup", &s.itemPickup},
                     {"waterSplash01", &s.waterSplash01},
                     {"coinShower", &s.coinShower},
                     {"pizzaHit", &s.pizzaHit},
                     {"waterfallAmbient", &s.waterfallAmbient},
                     {"crowdAmbient", &s.crowdAmbient}};
    slots.lists = {{"fallingSounds", &s.fallingSounds},
                   {"Screams", &s.Screams},
                   {"menuMusic", &s.menuMusic},
                   {"gameMusic", &s.gameMusic}};
    return slots;
}

// Effects sound the same in every scene of a process and never unload: one clip per recipe text
// (the tests build many scenes). Songs are made per scene, so each scene's playlists load and
// unload their own.
std::shared_ptr<eng::AudioClip> SharedEffect(const std::string& recipe, const std::string& text) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<eng::AudioClip>, std::less<>> built;
    // Held through the build as well, so two threads asking for the same recipe cannot both build
    // it.
    std::lock_guard<std::mutex> lock(mutex);
    // The text is part of the key, so a recipe whose content differs from an earlier load gets its
    // own clip instead of the old one.
    std::string key = recipe + '\n' + text;
    if (auto it = built.find(key); it != built.end()) return it->second;
    std::shared_ptr<eng::AudioClip> clip = eng::Synth::Build(recipe, text, true);
    // A failed build is not stored, so a later call tries again.
    if (clip) built.emplace(std::move(key), clip);
    return clip;
}

class Builder {
public:
    Builder(eng::Object& owner, std::string bank) : owner_(owner), bank_(std::move(bank)) {}

    SoundBankResult result;

    // One source from an entry {"recipe": name, "volume": 0..1, "loop": bool, "stream": bool}.
    SourceRef Source(const Json& entry, const std::string& where) {
        if (!entry.is_object()) return Fail(where, "an entry must be an object");
        // A misspelt key costs a warning and no more: the entry still gets its source, with the
        // default for the setting that was meant.
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            if (key != "recipe" && key != "volume" && key != "loop" && key != "stream")
                eng::Log::Warning(eng::Cat("SoundBank '", bank_, "': ", where, ": unknown key \"", key, "\" ignored"));
        }
        auto recipe = entry.find("recipe");
        if (recipe == entry.end() || !recipe->is_string()) return Fail(where, "\"recipe\" must be a recipe name");
        float volume = 1.0f;
        if (auto v = entry.find("volume"); v != entry.end()) {
            // Out-of-range values are refused, not clamped: 1 passes, while 1.5 leaves the entry
            // without a source.
            if (!v->is_number() || v->get<double>() < 0.0 || v->get<double>() > 1.0)
                return Fail(where, "\"volume\" must be a number from 0 to 1");
            volume = v->get<float>();
        }
        bool loop = false, stream = false;
        // Flag has already logged and counted the fault, so calling Fail here would count the
        // entry twice. The || stops at the first bad flag, which also keeps it to one count per
        // entry.
        if (!Flag(entry, "loop", loop, where) || !Flag(entry, "stream", stream, where)) return nullptr;

        std::shared_ptr<eng::AudioClip> clip = Clip(recipe->get<std::string>(), stream);
        if (!clip) return Fail(where, eng::Cat("no sound from recipe '", recipe->get<std::string>(), "'"));
        // Added after the last check, so a refused entry leaves no half-configured component on
        // the object.
        auto* source = owner_.AddComponent<eng::AudioSource>();
        source->SetClip(std::move(clip));
        source->volume = volume;
        source->loop = loop;
        ++result.sources;
        return SourceRef(source);
    }

private:
    // Returns an empty ref so that Source can log, count and leave in one statement.
    SourceRef Fail(const std::string& where, std::string_view msg) {
        eng::Log::Error(eng::Cat("SoundBank '", bank_, "': ", where, ": ", msg));
        ++result.failed;
        return nullptr;
    }

    // An absent key is a success and leaves out at the caller's default; false means the value has
    // the wrong type.
    bool Flag(const Json& entry, const char* key, bool& out, const std::string& where) {
        auto v = entry.find(key);
        if (v == entry.end()) return true;
        if (!v->is_boolean()) {
            Fail(where, eng::Cat("\"", key, "\" must be true or false"));
            return false;
        }
        out = v->get<bool>();
        return true;
    }

    // Built once per recipe. Effects are loaded now, streamed clips when played or preloaded; either
    // is synthesised only when first heard (so never in a headless game).
    std::shared_ptr<eng::AudioClip> Clip(const std::string& recipe, bool stream) {
        auto it = clips_.find(recipe);
        if (it == clips_.end()) {
            std::shared_ptr<eng::AudioClip> clip;
            if (auto text = eng::Resources::LoadText(kFolder, recipe)) {
                clip = stream ? eng::Synth::Build(recipe, *text, false) : SharedEffect(recipe, *text);
                if (clip) ++result.clips;
            } else {
                eng::Log::Error(eng::Cat("SoundBank '", bank_, "': recipe '", recipe, "' not found in ", kFolder));
            }
            // A null clip is stored too, so a missing recipe is looked up and logged once per
            // load, though each entry that names it still fails in Source.
            it = clips_.emplace(recipe, std::move(clip)).first;
        }
        const auto& clip = it->second;
        // Reached on a cache hit as well. An effect shared from an earlier scene may be loaded
        // already, and the state test then skips the work.
        if (clip && !stream && clip->loadState() != eng::AudioDataLoadState::Loaded) clip->LoadAudioData();
        return clip;
    }

    eng::Object& owner_;
    std::string bank_;
    std::map<std::string, std::shared_ptr<eng::AudioClip>, std::less<>> clips_;
};

}  // namespace

SoundBankResult LoadSoundBank(SoundController& sound, std::string_view bankName) {
    const std::string bank(bankName);
    SoundBankResult none;
    if (!sound.gameObject()) {
        eng::Log::Error(eng::Cat("SoundBank '", bank, "': the sound controller is not on an object"));
        return none;
    }
    auto text = eng::Resources::LoadText(kFolder, bank);
    if (!text) {
        eng::Log::Error(eng::Cat("SoundBank '", bank, "': not found in ", kFolder, "; the game has no sound"));
        return none;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // test catches.
    Json root = Json::parse(*text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        eng::Log::Error(eng::Cat("SoundBank '", bank, "': not a JSON object; the game has no sound"));
        return none;
    }

    Builder builder(sound.object(), bank);
    Slots slots = SlotsOf(sound);
    // Controller fields that the bank does not mention keep what they held.
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& field = it.key();
        if (auto single = slots.singles.find(field); single != slots.singles.end()) {
            *single->second = builder.Source(it.value(), field);
        } else if (auto list = slots.lists.find(field); list != slots.lists.end()) {
            // Cleared before the type check, so a value that is not an array leaves an empty list
            // and not the earlier sources.
            list->second->clear();
            if (!it.value().is_array()) {
                eng::Log::Error(eng::Cat("SoundBank '", bank, "': ", field, ": must be a list of entries"));
                ++builder.result.failed;
                continue;
            }
            for (size_t i = 0; i < it.value().size(); ++i) {
                // Failed entries are left out and the list closes up: if the second of three game
                // songs fails, the log names it gameMusic[1] and the list holds two sources.
                if (SourceRef s = builder.Source(it.value()[i], eng::Cat(field, "[", i, "]")))
                    list->second->push_back(s);
            }
        } else {
            eng::Log::Warning(eng::Cat("SoundBank '", bank, "': no sound field \"", field, "\", ignored"));
        }
    }
    return builder.result;
}
