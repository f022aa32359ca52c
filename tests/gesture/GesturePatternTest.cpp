/*
 * Feeds JSON text to GesturePattern::FromJson and checks the fields it reads, the defaults for
 * what is left out, a round trip through ToJson and the errors logged for bad text. The second
 * argument only names the source in messages; the id comes from the JSON. A refused text gives a
 * null pointer plus a log entry, so the log capture has to exist before the call.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "gesture/GesturePattern.h"

using eng::Vector2;

// Points appear in both accepted forms, [x, y] and an object with x and y, mixed within one
// stroke. The coordinates are exact in binary, so plain equality holds. The top-level points list
// is separate from the strokes' points.
TEST(GesturePattern, ReadsEveryField) {
    auto p = GesturePattern::FromJson(R"({
        "id": "Heart", "useLinesOrder": true, "useLinesDirections": false,
        "points": [[0, 0], [0.5, 1]],
        "gesture": { "lines": [
            { "closedLine": true, "points": [[0, 0], [1, 0], {"x": 0.5, "y": 1}] },
            { "points": [[0.25, -2.5]] } ] } })",
                                      "heart.json");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->id, "Heart");
    EXPECT_TRUE(p->useLinesOrder);
    EXPECT_FALSE(p->useLinesDirections);
    EXPECT_EQ(p->points, (std::vector<Vector2>{{0, 0}, {0.5f, 1}}));
    ASSERT_EQ(p->gesture.lines.size(), 2u);
    EXPECT_TRUE(p->gesture.lines[0].closedLine);
    EXPECT_EQ(p->gesture.lines[0].points, (std::vector<Vector2>{{0, 0}, {1, 0}, {0.5f, 1}}));
    EXPECT_FALSE(p->gesture.lines[1].closedLine);
    EXPECT_EQ(p->gesture.lines[1].points, (std::vector<Vector2>{{0.25f, -2.5f}}));
}

// About the smallest text that is accepted: an id and one stroke with a single point.
TEST(GesturePattern, LeftOutFlagsAndPointsAreFalseAndEmpty) {
    auto p = GesturePattern::FromJson(R"({"id": "Dot", "gesture": {"lines": [{"points": [[1, 2]]}]}})", "dot.json");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->useLinesOrder);
    EXPECT_FALSE(p->useLinesDirections);
    EXPECT_TRUE(p->points.empty());
}

TEST(GesturePattern, WritesWhatItReadsBack) {
    GesturePattern p;
    p.id = "Zig";
    p.useLinesDirections = true;
    p.points = {{0.1f, 0.2f}};
    // A third and two thirds have no exact decimal form, so they come back equal only if ToJson
    // writes enough digits to identify the float. The other values cover a sign, a small fraction
    // and a large number.
    p.gesture.lines.push_back(GestureLine{{{0.1f, 0.3f}, {1.0f / 3.0f, 2.0f / 3.0f}, {-7.25e-3f, 1e5f}}, true});
    p.gesture.lines.push_back(GestureLine{{{0.9f, 0.9f}}, false});
    auto back = GesturePattern::FromJson(p.ToJson(), "zig.json");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->id, p.id);
    EXPECT_EQ(back->useLinesOrder, p.useLinesOrder);
    EXPECT_EQ(back->useLinesDirections, p.useLinesDirections);
    EXPECT_EQ(back->points, p.points);
    // Stops here on a wrong count, since the loop indexes both strokes.
    ASSERT_EQ(back->gesture.lines.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back->gesture.lines[i].points, p.gesture.lines[i].points);
        EXPECT_EQ(back->gesture.lines[i].closedLine, p.gesture.lines[i].closedLine);
    }
}

TEST(GesturePattern, MalformedTextGivesNoPatternAndSaysWhy) {
    struct Row {
        const char* json;
        const char* reason;
    };
    // Each row spoils one thing, and the reason names its place with indices from 0. A sound first
    // stroke or point ahead of the bad one shows that the index is really counted. 1e39 is a valid
    // JSON number but lies above the largest float, about 3.4e38.
    const Row rows[] = {
        {R"([1, 2])", "the text is not a JSON object"},
        {R"({"gesture": {"lines": [{"points": [[0, 0]]}]}})", "id is missing or not a non-empty text"},
        {R"({"id": "", "gesture": {"lines": [{"points": [[0, 0]]}]}})", "id is missing or not a non-empty text"},
        {R"({"id": 3, "gesture": {"lines": [{"points": [[0, 0]]}]}})", "id is missing or not a non-empty text"},
        {R"({"id": "A", "useLinesOrder": 1, "gesture": {"lines": [{"points": [[0, 0]]}]}})",
         "useLinesOrder is not true or false"},
        {R"({"id": "A"})", "gesture is missing or not an object"},
        {R"({"id": "A", "gesture": {}})", "gesture.lines is missing or not a list"},
        {R"({"id": "A", "gesture": {"lines": []}})", "gesture.lines has no strokes"},
        {R"({"id": "A", "gesture": {"lines": [7]}})", "gesture.lines[0] is not an object"},
        {R"({"id": "A", "gesture": {"lines": [{"closedLine": "yes", "points": [[0, 0]]}]}})",
         "gesture.lines[0].closedLine is not true or false"},
        {R"({"id": "A", "gesture": {"lines": [{"points": [[0, 0]]}, {}]}})", "gesture.lines[1].points is missing"},
        {R"({"id": "A", "gesture": {"lines": [{"points": []}]}})", "gesture.lines[0].points is empty"},
        {R"({"id": "A", "gesture": {"lines": [{"points": [[0, 0], [1]]}]}})",
         "gesture.lines[0].points[1] is not a point ([x, y] or {\"x\": x, \"y\": y})"},
        {R"({"id": "A", "gesture": {"lines": [{"points": [[0, "1"]]}]}})", "gesture.lines[0].points[0][1] is not a number"},
        {R"({"id": "A", "gesture": {"lines": [{"points": [{"x": 1e39, "y": 0}]}]}})",
         "gesture.lines[0].points[0].x is out of range"},
        {R"({"id": "A", "points": {}, "gesture": {"lines": [{"points": [[0, 0]]}]}})", "points is not a list of points"},
    };
    for (const Row& row : rows) {
        // A fresh capture for each row keeps an earlier row's message from satisfying this one.
        eng::ScopedLogCapture log;
        EXPECT_EQ(GesturePattern::FromJson(row.json, "bad.json"), nullptr) << row.json;
        EXPECT_TRUE(log->Contains(std::string("Gesture pattern \"bad.json\" is malformed: ") + row.reason))
            << row.json << "\n" << (log->Texts().empty() ? "" : log->Texts().front());
    }
}

// Text cut off after the colon fails in the parser, before any field is looked at, and must log
// exactly one error.
TEST(GesturePattern, TextThatIsNotJsonIsReportedWithTheParserMessage) {
    eng::ScopedLogCapture log;
    EXPECT_EQ(GesturePattern::FromJson("{\"id\": ", "cut.json"), nullptr);
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines()[0].level, eng::LogLevel::Error);
    // rfind from position 0 tests for a prefix. The parser's own wording follows it and is left
    // unchecked.
    EXPECT_EQ(log->Lines()[0].text.rfind("Gesture pattern \"cut.json\" is not valid JSON: ", 0), 0u);
}
