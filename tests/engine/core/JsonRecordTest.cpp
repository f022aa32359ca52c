// Records read and written through their field tables: lenient about what is missing, strict
// about what is there, and written only with the fields the table says.

#include <gtest/gtest.h>

#include "engine/core/JsonRecord.h"

namespace {

using eng::Json;

struct Inner {
    std::string Name;
    int32_t Count = 0;
};
// The pointer parameter is unnamed and never read; its type alone selects the field table for the
// record.
constexpr auto JsonFields(const Inner*) { return std::tuple{eng::Always("Name", &Inner::Name), eng::Always("Count", &Inner::Count)}; }

// Title and Size start at values other than empty and zero, so a test can tell a field that was
// skipped from one that was overwritten with nothing.
struct Outer {
    std::string Title = "untitled";
    uint32_t Size = 7;
    int64_t Big = 0;
    uint8_t Small = 0;
    bool Flag = false;
    double Ratio = 0;
    std::optional<int32_t> Limit;
    std::vector<std::string> Tags;
    std::map<std::string, uint32_t> Prices;
    std::optional<Inner> Child;
    std::vector<Inner> Children;
    std::string Payload;  // any JSON, as text
    std::variant<std::string, bool, int32_t, double> Value;
};
// Always writes a field whatever it holds, so an empty Children still appears as []. Field leaves
// out an empty optional, list, map or text. Payload goes through a codec that holds a piece of
// JSON as its text.
constexpr auto JsonFields(const Outer*) {
    return std::tuple{eng::Always("Title", &Outer::Title),      eng::Always("Size", &Outer::Size),
                      eng::Always("Big", &Outer::Big),          eng::Always("Small", &Outer::Small),
                      eng::Always("Flag", &Outer::Flag),        eng::Always("Ratio", &Outer::Ratio),
                      eng::Field("Limit", &Outer::Limit),       eng::Field("Tags", &Outer::Tags),
                      eng::Field("Prices", &Outer::Prices),     eng::Field("Child", &Outer::Child),
                      eng::Always("Children", &Outer::Children), eng::Field<eng::JsonTextCodec>("Payload", &Outer::Payload),
                      eng::Always("Value", &Outer::Value)};
}

// The record comes back whatever the outcome, so callers look at ok before they rely on its
// fields.
Outer Read(const char* text, bool& ok) {
    Outer o;
    ok = eng::ReadJsonRecord(Json::parse(text), o);
    return o;
}

TEST(JsonRecord, MissingAndNullFieldsKeepTheirDefaults) {
    bool ok = false;
    // A null counts as missing, and an unknown key is ignored together with all that is nested in
    // it.
    Outer o = Read(R"({"Title":null,"Unknown":{"x":[1]},"Limit":null})", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(o.Title, "untitled");
    EXPECT_EQ(o.Size, 7u);
    EXPECT_FALSE(o.Limit);
    EXPECT_FALSE(o.Child);

    // The integers sit exactly on the limits of their types, which must still be accepted. Ratio
    // takes the whole number 2, and Child leaves out Count, which keeps its own default of 0.
    o = Read(R"({"Size":4294967295,"Big":-9223372036854775808,"Small":255,"Limit":-2147483648,"Ratio":2,)"
             R"("Tags":["a"],"Prices":{"CZ":5},"Child":{"Name":"c"},"Children":[{"Count":3}],"Payload":{"k":[1,2]}})",
             ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(o.Size, 4294967295u);
    EXPECT_EQ(o.Big, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(o.Small, 255);
    EXPECT_EQ(o.Limit, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(o.Ratio, 2.0);
    EXPECT_EQ(o.Prices.at("CZ"), 5u);
    ASSERT_TRUE(o.Child);
    EXPECT_EQ(o.Child->Name, "c");
    EXPECT_EQ(o.Child->Count, 0);
    ASSERT_EQ(o.Children.size(), 1u);
    EXPECT_EQ(o.Children[0].Count, 3);
    EXPECT_EQ(o.Payload, R"({"k":[1,2]})");
}

// Any wrong type or out-of-range number, however deep, makes the record unreadable: never a
// wrapped number or a half-read value.
TEST(JsonRecord, AWrongTypeOrANumberOutOfRangeAnywhereRefusesTheRecord) {
    // Several numbers lie one past a limit, such as 256 for a uint8_t or 4294967296 for a
    // uint32_t. An integer field refuses even 1.0, because it is written as a fraction. A null is
    // skipped as a field's value but refused as a list element.
    const char* cases[] = {
        R"({"Title":5})",
        R"({"Size":-1})",
        R"({"Size":4294967296})",
        R"({"Size":1.0})",
        R"({"Small":256})",
        R"({"Big":9223372036854775808})",
        R"({"Limit":2147483648})",
        R"({"Limit":"3"})",
        R"({"Flag":1})",
        R"({"Ratio":"0.5"})",
        R"({"Tags":"a"})",
        R"({"Tags":["a",null]})",
        R"({"Prices":{"CZ":-5}})",
        R"({"Prices":[5]})",
        R"({"Child":[]})",
        R"({"Child":{"Count":3000000000}})",
        R"({"Children":[{"Name":"ok"},{"Name":1}]})",
        R"({"Children":[null]})",
        R"({"Value":null,"Children":{}})",
        R"({"Value":[1]})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Starts as true, so the check passes only if Read really reports a refusal.
        bool ok = true;
        Read(text, ok);
        EXPECT_FALSE(ok);
    }
    Outer o;
    EXPECT_FALSE(eng::ReadJsonRecord(Json::array(), o));
    EXPECT_FALSE(eng::ReadJsonRecord(Json("text"), o));
}

TEST(JsonRecord, AVariantTakesTheFirstAlternativeThatReads) {
    struct Row {
        const char* json;
        size_t alternative;
    };
    // Alternatives are tried in declared order: string, bool, int32_t, double. 3000000000 is above
    // the int32_t limit of 2147483647, so that alternative refuses it and the double at index 3
    // takes it.
    for (const Row& row : {Row{R"({"Value":"s"})", 0}, Row{R"({"Value":true})", 1}, Row{R"({"Value":-3})", 2},
                           Row{R"({"Value":1.5})", 3}, Row{R"({"Value":3000000000})", 3}}) {
        SCOPED_TRACE(row.json);
        bool ok = false;
        Outer o = Read(row.json, ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(o.Value.index(), row.alternative);
    }
}

TEST(JsonRecord, WritesAlwaysFieldsAndTheOthersOnlyWhenSet) {
    // A default variant holds its first alternative, the empty string, so Value is written as "".
    // Keys come out in alphabetical order, not in the order of the field table.
    Outer o;
    EXPECT_EQ(eng::WriteJsonRecord(o).dump(),
              R"({"Big":0,"Children":[],"Flag":false,"Ratio":0.0,"Size":7,"Small":0,"Title":"untitled","Value":""})");
    // A zero still counts as set: what decides is whether the optional holds a value, not what the
    // value is. The same goes for the default Inner below.
    o.Limit = 0;
    o.Tags = {"t"};
    o.Child = Inner{};
    o.Payload = R"({"a":1})";
    o.Value = 4;
    const Json written = eng::WriteJsonRecord(o);
    EXPECT_EQ(written.dump(),
              R"({"Big":0,"Child":{"Count":0,"Name":""},"Children":[],"Flag":false,"Limit":0,"Payload":{"a":1},)"
              R"("Ratio":0.0,"Size":7,"Small":0,"Tags":["t"],"Title":"untitled","Value":4})");
    // What is written reads back as the same record.
    Outer again;
    ASSERT_TRUE(eng::ReadJsonRecord(written, again));
    // Outer defines no equality operator, so the two records are compared through the JSON they
    // produce.
    EXPECT_EQ(eng::WriteJsonRecord(again), written);
    // Text that holds no JSON is written as a string.
    o.Payload = "not json";
    EXPECT_EQ(eng::WriteJsonRecord(o)["Payload"], "not json");
}

}  // namespace
