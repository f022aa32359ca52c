#pragma once
// A record's JSON form, described once as a table of its fields next to the record; read and
// written from that table by engine/core/JsonRecord.h. This header needs no JSON library, so
// the records' own header stays light.
//
//   struct Point { std::string Name; int32_t X = 0; std::optional<bool> Hidden; };
//   constexpr auto JsonFields(const Point*) {   // found by argument-dependent lookup
//       return std::tuple{eng::Always("Name", &Point::Name), eng::Always("X", &Point::X),
//                         eng::Field("Hidden", &Point::Hidden)};
//   }
//
// A field is written Always, or only when set (Field): text, lists and maps when not empty,
// optionals when they hold a value. A value that is never unset (a number, a flag, a record) is
// written Always; the writer refuses to compile a table that says otherwise. A field's codec is
// its member type's own (JsonRecord.h), or one named first: eng::Field<MyCodec>(...).

#include <tuple>

namespace eng {

enum class FieldPresence { WhenSet, Always };

// The codec of the member's type.
struct TypeCodec {};
// Any JSON value kept as its text (JsonRecord.h).
struct JsonTextCodec;

template <typename Record, typename Member, typename Codec>
struct JsonField {
    const char* name;
    Member Record::*member;
    FieldPresence presence;
};

template <typename Codec = TypeCodec, typename Record, typename Member>
constexpr JsonField<Record, Member, Codec> Field(const char* name, Member Record::*member) {
    return {name, member, FieldPresence::WhenSet};
}

template <typename Codec = TypeCodec, typename Record, typename Member>
constexpr JsonField<Record, Member, Codec> Always(const char* name, Member Record::*member) {
    return {name, member, FieldPresence::Always};
}

}  // namespace eng
