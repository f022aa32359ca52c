/*
 * Looks up typed values in a parsed JSON object and writes them into the caller's variables,
 * turning a missing or mistyped member into a stored message. The typed getters of Reader share
 * one lookup, Member, and one error slot, filled through Fail. A loader can therefore issue
 * several reads in a row and test failed() afterwards. ReadEvents follows that pattern: it names
 * each entry with Where, reads its members, checks them and sorts the result by time.
 */
#pragma once
// Checked reading of content JSON for the animation loaders (included by .cpp files only).
// Every read names its place ("layers[0].states[2]") so a content error is one clear line;
// after the first error the reader keeps answering with defaults and the loader gives up.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

#include "engine/core/NumberCast.h"
#include "engine/core/Text.h"

namespace eng::animjson {

using Json = nlohmann::json;

class Reader {
public:
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

    // Later messages are dropped, so the text names the first cause and not its follow-on errors.
    // An empty where leaves out the "place: " prefix.
    void Fail(std::string_view where, std::string_view message) {
        if (failed_) return;
        failed_ = true;
        error_ = where.empty() ? std::string(message) : Cat(where, ": ", message);
    }

    // Also false for a proper object once an earlier error is stored, so a caller can simply
    // return on false.
    bool IsObject(const Json& j, std::string_view where) {
        if (!j.is_object()) Fail(where, "must be an object");
        return !failed_;
    }

    // The pointer refers into obj and must not outlive it. A key holding JSON null counts as
    // present, so even an optional getter reports it as a wrong type.
    const Json* Member(const Json& obj, std::string_view key) const {
        if (!obj.is_object()) return nullptr;
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }

    // Returns the array at key (or nullptr when absent and optional).
    const Json* Array(const Json& obj, std::string_view key, std::string_view where, bool required) {
        const Json* m = Member(obj, key);
        if (!m) {
            if (required) Fail(where, Cat("\"", key, "\" is missing"));
            return nullptr;
        }
        if (!m->is_array()) {
            Fail(where, Cat("\"", key, "\" must be an array"));
            return nullptr;
        }
        return m;
    }

    // Writes out on success alone, so a default put there by the caller survives an absent key.
    // False covers both absent and mistyped; failed() tells them apart.
    bool String(const Json& obj, std::string_view key, std::string& out, std::string_view where, bool required) {
        const Json* m = Member(obj, key);
        if (!m) {
            if (required) Fail(where, Cat("\"", key, "\" is missing"));
            return false;
        }
        if (!m->is_string()) {
            Fail(where, Cat("\"", key, "\" must be a string"));
            return false;
        }
        out = m->get<std::string>();
        return true;
    }

    bool Number(const Json& obj, std::string_view key, float& out, std::string_view where, bool required) {
        const Json* m = Member(obj, key);
        if (!m) {
            if (required) Fail(where, Cat("\"", key, "\" is missing"));
            return false;
        }
        // Whole numbers pass as well, since is_number accepts both kinds.
        const auto v = m->is_number() ? ToFiniteFloat(m->get<double>()) : std::nullopt;
        if (!v) {
            Fail(where, Cat("\"", key, "\" must be a number"));
            return false;
        }
        out = *v;
        return true;
    }

    bool Integer(const Json& obj, std::string_view key, int& out, std::string_view where, bool required) {
        const Json* m = Member(obj, key);
        if (!m) {
            if (required) Fail(where, Cat("\"", key, "\" is missing"));
            return false;
        }
        // Goes by how the JSON is written: 2 is accepted, 2.0 is a floating-point value and is
        // refused.
        if (!m->is_number_integer()) {
            Fail(where, Cat("\"", key, "\" must be a whole number"));
            return false;
        }
        out = m->get<int>();
        return true;
    }

    // Has no required flag: an absent key gives false without an error. 0 and 1 are refused.
    bool Bool(const Json& obj, std::string_view key, bool& out, std::string_view where) {
        const Json* m = Member(obj, key);
        if (!m) return false;
        if (!m->is_boolean()) {
            Fail(where, Cat("\"", key, "\" must be true or false"));
            return false;
        }
        out = m->get<bool>();
        return true;
    }

    // Unknown keys are most often typos ("exittime"): a warning, not an error.
    template <typename WarnFn>
    void CheckKeys(const Json& obj, std::initializer_list<std::string_view> known, std::string_view where,
                   WarnFn&& warn) {
        if (!obj.is_object()) return;
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool ok = false;
            for (auto k : known) ok = ok || it.key() == k;
            if (!ok) warn(Cat(where.empty() ? std::string_view("top level") : where, ": unknown key \"", it.key(), "\" ignored"));
        }
    }

private:
    bool failed_ = false;
    std::string error_;
};

// Where("layers[0]", "states", 2) gives "layers[0].states[2]"; with an empty base, "layers" and 0
// give "layers[0]".
inline std::string Where(std::string_view base, std::string_view list, size_t index) {
    return base.empty() ? Cat(list, "[", static_cast<uint64_t>(index), "]")
                        : Cat(base, ".", list, "[", static_cast<uint64_t>(index), "]");
}

// "events": [{"time": t, "name": "..."}], times within [0, maxTime].
inline void ReadEvents(Reader& r, const Json& owner, std::string_view where, std::vector<AnimationEventKey>& out,
                float maxTime, const char* unit) {
    const Json* evs = r.Array(owner, "events", where, false);
    if (!evs) return;
    for (size_t i = 0; i < evs->size() && !r.failed(); ++i) {
        const Json& e = (*evs)[i];
        std::string w = Where(where, "events", i);
        if (!r.IsObject(e, w)) return;
        AnimationEventKey key;
        r.Number(e, "time", key.time, w, true);
        r.String(e, "name", key.name, w, true);
        if (r.failed()) return;
        // Both ends are allowed. NaN makes both comparisons false, so isfinite is what rejects it.
        if (key.time < 0.0f || key.time > maxTime || !std::isfinite(key.time))
            r.Fail(w, Cat("\"time\" must be between 0 and ", maxTime, " (", unit, ")"));
        if (key.name.empty()) r.Fail(w, "\"name\" must not be empty");
        out.push_back(std::move(key));
    }
    // Stable, so events at the same time keep their file order: a at 0.5, b at 0.2, c at 0.5
    // become b, a, c.
    std::stable_sort(out.begin(), out.end(),
                     [](const AnimationEventKey& a, const AnimationEventKey& b) { return a.time < b.time; });
}

}  // namespace eng::animjson
