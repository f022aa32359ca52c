#pragma once
// Reads the game's JSON records (tuning, level data, clothing custom data) into plain structs.
// A declared member that is missing or null keeps the record's default; members the record does
// not declare are ignored; a member of the wrong type keeps its default with a warning that
// names it, so one bad value does not throw away the rest of the document.
// Included by .cpp files only (it brings in nlohmann/json).

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/NumberCast.h"
#include "engine/core/Text.h"

namespace jsonfields {

using Json = nlohmann::json;

// The JSON object held by text; nullopt after an error line naming the record otherwise. Nothing
// throws past it: a number beyond a double (1e400) makes the whole text unreadable, like a syntax
// error, since the parser stops there.
inline std::optional<Json> ParseObject(std::string_view text, std::string_view record) {
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        eng::Log::Error(eng::Cat(record, ": not valid JSON (byte ", static_cast<uint64_t>(e.byte), ")"));
        return std::nullopt;
    } catch (const Json::out_of_range&) {
        eng::Log::Error(eng::Cat(record, ": not readable JSON (a number is beyond the range of a double)"));
        return std::nullopt;
    } catch (const std::exception& e) {
        eng::Log::Error(eng::Cat(record, ": not readable JSON (", e.what(), ")"));
        return std::nullopt;
    }
    if (!doc.is_object()) {
        eng::Log::Error(eng::Cat(record, ": the document is not a JSON object"));
        return std::nullopt;
    }
    return doc;
}

// The members of one JSON object; `where` names it in warnings ("LevelData.Locations[0]").
class Fields {
public:
    Fields(const Json& object, std::string where) : object_(object), where_(std::move(where)) {}

    const std::string& where() const { return where_; }

    // The member, or nullptr when it is missing or null.
    const Json* Find(const char* name) const {
        auto it = object_.find(name);
        if (it == object_.end() || it->is_null()) return nullptr;
        return &*it;
    }

    void Read(const char* name, int32_t& out) const {
        const Json* m = Find(name);
        if (!m) return;
        if (auto v = ToInt32(*m)) {
            out = *v;
        } else {
            Mismatch(name, "a 32-bit integer");
        }
    }

    void Read(const char* name, float& out) const {
        const Json* m = Find(name);
        if (!m) return;
        if (m->is_number()) {
            if (const auto v = eng::ToFiniteFloat(m->get<double>())) {
                out = *v;
                return;
            }
        }
        Mismatch(name, "a finite number");
    }

    void Read(const char* name, bool& out) const {
        const Json* m = Find(name);
        if (!m) return;
        if (m->is_boolean()) {
            out = m->get<bool>();
        } else {
            Mismatch(name, "true or false");
        }
    }

    void Read(const char* name, std::string& out) const {
        const Json* m = Find(name);
        if (!m) return;
        if (m->is_string()) {
            out = m->get<std::string>();
        } else {
            Mismatch(name, "a string");
        }
    }

    void Read(const char* name, std::vector<std::string>& out) const {
        const Json* m = Find(name);
        if (!m) return;
        if (auto v = ToStrings(*m)) {
            out = std::move(*v);
        } else {
            Mismatch(name, "a list of strings");
        }
    }

    void Read(const char* name, std::optional<std::vector<std::string>>& out) const {
        const Json* m = Find(name);
        if (!m) return;
        if (auto v = ToStrings(*m)) {
            out = std::move(*v);
        } else {
            Mismatch(name, "a list of strings");
        }
    }

    // A list member (of records); nullptr when missing, null or not a list (with a warning).
    const Json* List(const char* name) const {
        const Json* m = Find(name);
        if (!m) return nullptr;
        if (!m->is_array()) {
            Mismatch(name, "a list");
            return nullptr;
        }
        return m;
    }

private:
    static std::optional<int32_t> ToInt32(const Json& v) {
        constexpr auto lo = std::numeric_limits<int32_t>::min();
        constexpr auto hi = std::numeric_limits<int32_t>::max();
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            if (u <= static_cast<uint64_t>(hi)) return static_cast<int32_t>(u);
        } else if (v.is_number_integer()) {
            const int64_t i = v.get<int64_t>();
            if (i >= lo && i <= hi) return static_cast<int32_t>(i);
        } else if (v.is_number_float()) {
            // 2.0 is still a whole number; 2.5 is not.
            const double d = v.get<double>();
            if (std::isfinite(d) && d == std::trunc(d) && d >= lo && d <= hi) return static_cast<int32_t>(d);
        }
        return std::nullopt;
    }

    static std::optional<std::vector<std::string>> ToStrings(const Json& v) {
        if (!v.is_array()) return std::nullopt;
        std::vector<std::string> out;
        out.reserve(v.size());
        for (const Json& e : v) {
            if (!e.is_string()) return std::nullopt;
            out.push_back(e.get<std::string>());
        }
        return out;
    }

    void Mismatch(const char* name, const char* expected) const {
        eng::Log::Warning(eng::Cat(where_, ": ", name, " is not ", expected, "; keeping the default"));
    }

    const Json& object_;
    std::string where_;
};

}  // namespace jsonfields
