/*
 * Turns JSON text into a gesture template and back. FromJson parses the text, then a Reader walks
 * the tree from the root down and checks the type of a value before reading it, so a bad value
 * ends as a message and not as an exception. A failure ends the walk, and the half-filled pattern
 * is dropped with one error line. ToJson writes the same keys the Reader looks for, so the two
 * must be changed together.
 */
#include "gesture/GesturePattern.h"

#include <cmath>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

using eng::Vector2;
using nlohmann::json;

namespace {

// Reads one part of a pattern; the first problem found is kept for the log line.
struct Reader {
    std::string problem;

    // Returns false so that a check can record its message and leave in one statement. When both
    // coordinates of a point are bad, the message about the first one stays.
    bool Fail(std::string text) {
        if (problem.empty()) problem = std::move(text);
        return false;
    }

    std::optional<float> Number(const json& v, const std::string& where) {
        if (!v.is_number()) {
            Fail(where + " is not a number");
            return std::nullopt;
        }
        // Read as double so the range can be checked before narrowing: 1e39 fits a double but no
        // float, and is refused here.
        double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
            Fail(where + " is out of range");
            return std::nullopt;
        }
        return static_cast<float>(d);
    }

    std::optional<Vector2> Point(const json& v, const std::string& where) {
        std::optional<float> x, y;
        if (v.is_array() && v.size() == 2) {
            x = Number(v[0], where + "[0]");
            y = Number(v[1], where + "[1]");
        } else if (v.is_object() && v.contains("x") && v.contains("y")) {
            x = Number(v["x"], where + ".x");
            y = Number(v["y"], where + ".y");
        } else {
            Fail(where + " is not a point ([x, y] or {\"x\": x, \"y\": y})");
            return std::nullopt;
        }
        if (!x || !y) return std::nullopt;
        return Vector2(*x, *y);
    }

    // An empty list passes; Pattern checks separately that a stroke has points. On failure out
    // keeps the points read so far.
    bool Points(const json& v, const std::string& where, std::vector<Vector2>& out) {
        if (!v.is_array()) return Fail(where + " is not a list of points");
        out.reserve(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            std::optional<Vector2> p = Point(v[i], eng::Cat(where, "[", static_cast<uint64_t>(i), "]"));
            if (!p) return false;
            out.push_back(*p);
        }
        return true;
    }

    // A flag that may be left out (false).
    bool Flag(const json& object, const char* key, const std::string& where, bool& out) {
        // Only a missing key gives false. A key present with null, 0 or "false" is an error.
        auto it = object.find(key);
        if (it == object.end()) {
            out = false;
            return true;
        }
        if (!it->is_boolean()) return Fail(where + key + " is not true or false");
        out = it->get<bool>();
        return true;
    }

    // Fills p as it goes, so after a false return p is incomplete and must not be used. Unknown
    // keys are ignored.
    bool Pattern(const json& root, GesturePattern& p) {
        if (!root.is_object()) return Fail("the text is not a JSON object");
        auto id = root.find("id");
        if (id == root.end() || !id->is_string() || id->get_ref<const std::string&>().empty())
            return Fail("id is missing or not a non-empty text");
        p.id = id->get<std::string>();
        if (!Flag(root, "useLinesOrder", "", p.useLinesOrder)) return false;
        if (!Flag(root, "useLinesDirections", "", p.useLinesDirections)) return false;
        if (auto pts = root.find("points"); pts != root.end() && !Points(*pts, "points", p.points)) return false;

        auto gesture = root.find("gesture");
        if (gesture == root.end() || !gesture->is_object()) return Fail("gesture is missing or not an object");
        auto lines = gesture->find("lines");
        if (lines == gesture->end() || !lines->is_array()) return Fail("gesture.lines is missing or not a list");
        if (lines->empty()) return Fail("gesture.lines has no strokes");
        for (size_t i = 0; i < lines->size(); ++i) {
            const json& line = (*lines)[i];
            // Start of the path shown in the error line, for example gesture.lines[1].points[0][1]
            // for the y of the second stroke's first point.
            const std::string where = eng::Cat("gesture.lines[", static_cast<uint64_t>(i), "]");
            if (!line.is_object()) return Fail(where + " is not an object");
            GestureLine stroke;
            if (!Flag(line, "closedLine", where + ".", stroke.closedLine)) return false;
            auto pts = line.find("points");
            if (pts == line.end()) return Fail(where + ".points is missing");
            if (!Points(*pts, where + ".points", stroke.points)) return false;
            if (stroke.points.empty()) return Fail(where + ".points is empty");
            p.gesture.lines.push_back(std::move(stroke));
        }
        return true;
    }
};

json PointsJson(const std::vector<Vector2>& points) {
    // Made an array explicitly: a default json value is null, which an empty list would leave
    // behind and Points would refuse.
    json out = json::array();
    for (const Vector2& p : points) out.push_back(json::array({p.x, p.y}));
    return out;
}

}  // namespace

std::shared_ptr<GesturePattern> GesturePattern::FromJson(std::string_view text, std::string_view sourceName) {
    json root;
    try {
        // Catching the base exception type also covers a number too large for double, which the
        // parser reports as out of range and not as a syntax error.
        root = json::parse(text);
    } catch (const json::exception& e) {
        eng::Log::Error(eng::Cat("Gesture pattern \"", sourceName, "\" is not valid JSON: ", e.what()));
        return nullptr;
    }
    auto pattern = std::make_shared<GesturePattern>();
    Reader reader;
    if (!reader.Pattern(root, *pattern)) {
        eng::Log::Error(eng::Cat("Gesture pattern \"", sourceName, "\" is malformed: ", reader.problem));
        return nullptr;
    }
    return pattern;
}

std::string GesturePattern::ToJson() const {
    json lines = json::array();
    for (const GestureLine& line : gesture.lines)
        lines.push_back(json{{"closedLine", line.closedLine}, {"points", PointsJson(line.points)}});
    json root{{"id", id},
              {"useLinesOrder", useLinesOrder},
              {"useLinesDirections", useLinesDirections},
              {"points", PointsJson(points)},
              {"gesture", json{{"lines", std::move(lines)}}}};
    return root.dump(2);
}
