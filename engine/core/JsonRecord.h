#pragma once
// Reads and writes records through their field tables (engine/core/JsonFields.h).
//
// Reading is lenient about what is missing and strict about what is there: a missing or null
// field keeps the record's default; a field of the wrong type, a number outside its member's
// range or a value its codec refuses makes the whole read fail (false), and the caller drops
// the record. Nothing throws. Unknown fields are ignored.
//   Point p;
//   if (!eng::ReadJsonRecord(json, p)) ...;   // p is not to be used
//   nlohmann::json j = eng::WriteJsonRecord(p);
//
// Member types with a codec of their own: std::string, bool, every integer type (range-checked,
// never wrapped), double, std::vector, std::map with text keys, std::optional, std::variant
// (the first alternative that reads, in order), and records with a field table. A codec named in
// the table (eng::Field<Codec>) has `static bool Read(const Json&, T&)` and
// `static Json Write(const T&)` for the member type T (or for the value of an optional T).

#include <concepts>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFields.h"

namespace eng {

using Json = nlohmann::json;

// A type with a field table: JsonFields(const T*) found by argument-dependent lookup.
template <typename T>
concept JsonRecordType = requires(const T* p) { JsonFields(p); };

// The codecs of member types.
template <typename T>
struct JsonValue;

template <JsonRecordType T>
bool ReadJsonRecord(const Json& in, T& out);
template <JsonRecordType T>
Json WriteJsonRecord(const T& in);

// A field that may hold any JSON value, kept as its text: a string as itself, anything else as
// its JSON text. Written back as the JSON value the text holds, or as a string when it holds
// none or only a string (so what is written reads back as the same text).
struct JsonTextCodec {
    static bool Read(const Json& in, std::string& out) {
        out = in.is_string() ? in.get<std::string>() : in.dump(-1, ' ', false, Json::error_handler_t::replace);
        return true;
    }
    static Json Write(const std::string& text) {
        Json parsed = Json::parse(text, nullptr, false);
        return parsed.is_discarded() || parsed.is_string() ? Json(text) : parsed;
    }
};

namespace json_record_detail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename Codec, typename T>
bool ReadValue(const Json& in, T& out) {
    if constexpr (IsOptional<T>::value) {
        typename T::value_type value{};
        const bool ok = ReadValue<Codec>(in, value);
        out = std::move(value);
        return ok;
    } else if constexpr (std::is_same_v<Codec, TypeCodec>) {
        return JsonValue<T>::Read(in, out);
    } else {
        return Codec::Read(in, out);
    }
}

template <typename Codec, typename T>
Json WriteValue(const T& value) {
    if constexpr (IsOptional<T>::value) {
        return value ? WriteValue<Codec>(*value) : Json();
    } else if constexpr (std::is_same_v<Codec, TypeCodec>) {
        return JsonValue<T>::Write(value);
    } else {
        return Codec::Write(value);
    }
}

template <typename T>
bool IsSet(const T& value) {
    if constexpr (IsOptional<T>::value)
        return value.has_value();
    else
        return !value.empty();
}

template <typename Record, typename Member, typename Codec>
bool ReadField(const Json& in, Record& out, const JsonField<Record, Member, Codec>& field) {
    auto it = in.find(field.name);
    if (it == in.end() || it->is_null()) return true;
    return ReadValue<Codec>(*it, out.*field.member);
}

template <typename Record, typename Member, typename Codec>
void WriteField(Json& out, const Record& in, const JsonField<Record, Member, Codec>& field) {
    const Member& value = in.*field.member;
    constexpr bool kCanBeUnset = IsOptional<Member>::value || requires(const Member& m) { m.empty(); };
    if constexpr (kCanBeUnset) {
        if (field.presence == FieldPresence::WhenSet && !IsSet(value)) return;
        // An absent optional is never written, whatever the table says.
        if constexpr (IsOptional<Member>::value)
            if (!value) return;
    }
    out[field.name] = WriteValue<Codec>(value);
}

template <typename Record, typename Member, typename Codec>
constexpr bool NeverUnsetIsAlways(const JsonField<Record, Member, Codec>& field) {
    constexpr bool kCanBeUnset = IsOptional<Member>::value || requires(const Member& m) { m.empty(); };
    return kCanBeUnset || field.presence == FieldPresence::Always;
}

}  // namespace json_record_detail

template <JsonRecordType T>
bool ReadJsonRecord(const Json& in, T& out) {
    if (!in.is_object()) return false;
    bool ok = true;
    std::apply([&](const auto&... field) { ((ok = ok && json_record_detail::ReadField(in, out, field)), ...); },
               JsonFields(static_cast<const T*>(nullptr)));
    return ok;
}

template <JsonRecordType T>
Json WriteJsonRecord(const T& in) {
    static constexpr auto kFields = JsonFields(static_cast<const T*>(nullptr));
    static_assert(std::apply([](const auto&... field) { return (json_record_detail::NeverUnsetIsAlways(field) && ...); },
                             kFields),
                  "a field whose value is never unset (a number, a flag, a record) must be written Always");
    Json out = Json::object();
    std::apply([&](const auto&... field) { (json_record_detail::WriteField(out, in, field), ...); }, kFields);
    return out;
}

// ---- the codecs of member types ----

template <>
struct JsonValue<std::string> {
    static bool Read(const Json& in, std::string& out) {
        if (!in.is_string()) return false;
        out = in.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
};

template <>
struct JsonValue<bool> {
    static bool Read(const Json& in, bool& out) {
        if (!in.is_boolean()) return false;
        out = in.get<bool>();
        return true;
    }
    static Json Write(bool v) { return v; }
};

// Whole numbers only, and only those the member can hold.
template <typename T>
    requires std::integral<T> && (!std::same_as<T, bool>)
struct JsonValue<T> {
    static bool Read(const Json& in, T& out) {
        if (!in.is_number_integer()) return false;
        if (in.is_number_unsigned()) {
            const auto n = in.get<uint64_t>();
            if (n > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(n);
            return true;
        }
        const auto n = in.get<int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (n < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                n > static_cast<int64_t>(std::numeric_limits<T>::max()))
                return false;
        } else {
            if (n < 0 || static_cast<uint64_t>(n) > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
        }
        out = static_cast<T>(n);
        return true;
    }
    static Json Write(T v) { return v; }
};

template <>
struct JsonValue<double> {
    static bool Read(const Json& in, double& out) {
        if (!in.is_number()) return false;
        out = in.get<double>();
        return true;
    }
    static Json Write(double v) { return v; }
};

template <typename T>
struct JsonValue<std::vector<T>> {
    static bool Read(const Json& in, std::vector<T>& out) {
        if (!in.is_array()) return false;
        for (const auto& element : in) {
            T value{};
            if (!JsonValue<T>::Read(element, value)) return false;
            out.push_back(std::move(value));
        }
        return true;
    }
    static Json Write(const std::vector<T>& list) {
        Json out = Json::array();
        for (const auto& element : list) out.push_back(JsonValue<T>::Write(element));
        return out;
    }
};

template <typename T>
struct JsonValue<std::map<std::string, T>> {
    static bool Read(const Json& in, std::map<std::string, T>& out) {
        if (!in.is_object()) return false;
        for (const auto& [key, element] : in.items()) {
            T value{};
            if (!JsonValue<T>::Read(element, value)) return false;
            out[key] = std::move(value);
        }
        return true;
    }
    static Json Write(const std::map<std::string, T>& map) {
        Json out = Json::object();
        for (const auto& [key, element] : map) out[key] = JsonValue<T>::Write(element);
        return out;
    }
};

template <typename... Ts>
struct JsonValue<std::variant<Ts...>> {
    static bool Read(const Json& in, std::variant<Ts...>& out) {
        return (TryRead<Ts>(in, out) || ...);
    }
    static Json Write(const std::variant<Ts...>& v) {
        return std::visit([](const auto& alternative) { return JsonValue<std::decay_t<decltype(alternative)>>::Write(alternative); }, v);
    }

private:
    template <typename T>
    static bool TryRead(const Json& in, std::variant<Ts...>& out) {
        T value{};
        if (!JsonValue<T>::Read(in, value)) return false;
        out = std::move(value);
        return true;
    }
};

template <JsonRecordType T>
struct JsonValue<T> {
    static bool Read(const Json& in, T& out) { return ReadJsonRecord(in, out); }
    static Json Write(const T& v) { return WriteJsonRecord(v); }
};

}  // namespace eng
