/*
 * Evaluates keyed curves and builds clips from JSON text. ParseAnimationClips passes one Reader
 * through every level of the document; the loops stop once it has failed, and a single check at
 * the end decides the outcome. The result is all or nothing, so one bad key rejects the whole set
 * with one logged error. The parser enforces the key order that Evaluate depends on for its
 * search, and clips built in code must keep to it themselves.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/JsonReader.h"
#include "engine/core/Log.h"

namespace eng {

using animjson::Json;
using animjson::Reader;
using animjson::ReadEvents;
using animjson::Where;

// With keys (0, 0) and (2, 10), time 0.5 gives 0 + 10 * 0.25 = 2.5. A curve without keys gives 0.
float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two returns above leave a time strictly between the first and last key, so the search
    // finds neither begin nor end and both it and it - 1 can be read. Where inner keys share a
    // time, the last of them is the start of the segment.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& b = *it;
    const CurveKey& a = *(it - 1);
    float span = b.time - a.time;
    // In sorted keys b is later than a here, so this only keeps the division from a zero or
    // negative span.
    if (span <= 0.0f) return b.value;
    return a.value + (b.value - a.value) * ((time - a.time) / span);
}

// These words are also what ParseWrap accepts, so changing one changes the clip file format.
const char* ToString(WrapMode mode) {
    switch (mode) {
        case WrapMode::Once: return "once";
        case WrapMode::Loop: return "loop";
        case WrapMode::ClampForever: return "clampForever";
    }
    return "once";
}

// The first match wins, and the parser does not reject two curves with the same property. The
// pointer goes into curves and is invalid once that vector is changed or the clip is destroyed.
const AnimationCurve* AnimationClip::FindCurve(std::string_view property) const {
    for (const auto& c : curves)
        if (c.property == property) return &c;
    return nullptr;
}

namespace {

// The match is exact, including case, and out is left alone when nothing matches.
bool ParseWrap(std::string_view s, WrapMode& out) {
    for (WrapMode m : {WrapMode::Once, WrapMode::Loop, WrapMode::ClampForever}) {
        if (s == ToString(m)) {
            out = m;
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::vector<AnimationClip>> ParseAnimationClips(std::string_view json, std::string_view sourceName) {
    auto fail = [&](std::string_view msg) {
        Log::Error(Cat("Clip set '", sourceName, "': ", msg));
        return std::nullopt;
    };
    auto warn = [&](const std::string& msg) { Log::Warning(Cat("Clip set '", sourceName, "': ", msg)); };
    Json root;
    try {
        // The parser throws on malformed text. Catching it here turns that into the same logged,
        // empty result as a validation error.
        root = Json::parse(json.begin(), json.end());
    } catch (const Json::exception& e) {
        return fail(Cat("not valid JSON (", e.what(), ")"));
    }
    Reader r;
    if (!r.IsObject(root, "")) return fail(r.error());
    r.CheckKeys(root, {"clips"}, "", warn);
    const Json* clips = r.Array(root, "clips", "", true);
    std::vector<AnimationClip> out;
    if (clips) {
        for (size_t i = 0; i < clips->size() && !r.failed(); ++i) {
            const Json& c = (*clips)[i];
            std::string w = Where("", "clips", i);
            if (!r.IsObject(c, w)) break;
            r.CheckKeys(c, {"name", "length", "wrapMode", "speed", "events", "curves"}, w, warn);
            AnimationClip clip;
            r.String(c, "name", clip.name, w, true);
            r.Number(c, "length", clip.length, w, true);
            r.Number(c, "speed", clip.speed, w, false);
            std::string wrap;
            if (r.String(c, "wrapMode", wrap, w, false) && !ParseWrap(wrap, clip.wrapMode))
                r.Fail(w, Cat("\"wrapMode\" must be \"once\", \"loop\" or \"clampForever\", not \"", wrap, "\""));
            // Leaves before the value checks, so they do not judge fields that could not be read.
            if (r.failed()) break;
            if (clip.name.empty()) r.Fail(w, "\"name\" must not be empty");
            // Written as a negated comparison so that NaN is refused too. Infinity needs the
            // second test. Length 0 is refused, while the speed check below lets 0 through.
            if (!(clip.length > 0.0f) || !std::isfinite(clip.length)) r.Fail(w, "\"length\" must be a number above 0");
            if (!(clip.speed >= 0.0f) || !std::isfinite(clip.speed)) r.Fail(w, "\"speed\" must be 0 or more");
            // Compares with the clips already accepted, so the error names the second of two equal
            // names.
            for (const auto& other : out)
                if (other.name == clip.name) r.Fail(w, Cat("clip \"", clip.name, "\" is defined twice"));
            // Comes after length has been read, because the events are read against it.
            ReadEvents(r, c, w, clip.events, clip.length, "seconds");
            if (const Json* curves = r.Array(c, "curves", w, false)) {
                for (size_t k = 0; k < curves->size() && !r.failed(); ++k) {
                    const Json& cv = (*curves)[k];
                    std::string cw = Where(w, "curves", k);
                    if (!r.IsObject(cv, cw)) break;
                    r.CheckKeys(cv, {"property", "keys"}, cw, warn);
                    AnimationCurve curve;
                    r.String(cv, "property", curve.property, cw, true);
                    const Json* keys = r.Array(cv, "keys", cw, true);
                    if (!keys) break;
                    for (size_t n = 0; n < keys->size(); ++n) {
                        const Json& kv = (*keys)[n];
                        // The size is tested before the elements are touched. [0.5, 3] passes,
                        // while [0.5] and [0.5, "3"] do not, and the get calls below run only on
                        // numbers.
                        const bool pair = kv.is_array() && kv.size() == 2 && kv[0].is_number() && kv[1].is_number();
                        const auto time = pair ? ToFiniteFloat(kv[0].get<double>()) : std::nullopt;
                        const auto value = pair ? ToFiniteFloat(kv[1].get<double>()) : std::nullopt;
                        if (!time || !value) {
                            r.Fail(Where(cw, "keys", n), "a key must be [time, value]");
                            break;
                        }
                        CurveKey key{*time, *value};
                        // Equal times are allowed and make a jump: after [1, 0] and [1, 5] the
                        // curve continues from 5. Times 0, 1, 0.5 fail at the third key.
                        if (!curve.keys.empty() && key.time < curve.keys.back().time) {
                            r.Fail(Where(cw, "keys", n), "keys must be in time order");
                            break;
                        }
                        curve.keys.push_back(key);
                    }
                    // Only for a list that really is empty. A bad first key also leaves no keys,
                    // but it has reported its own error.
                    if (curve.keys.empty() && !r.failed()) r.Fail(cw, "\"keys\" must not be empty");
                    clip.curves.push_back(std::move(curve));
                }
            }
            out.push_back(std::move(clip));
        }
    }
    // Clips already in out are dropped here, including one added after its own check failed, so
    // callers get no partial set.
    if (r.failed()) return fail(r.error());
    return out;
}

}  // namespace eng
