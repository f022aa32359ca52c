#pragma once
// A gesture template: authored content, loaded from a JSON text such as
//
//   { "id": "Star",
//     "useLinesOrder": false, "useLinesDirections": false,
//     "points": [[0, 0], [1, 1]],
//     "gesture": { "lines": [ { "closedLine": true, "points": [[0, 0], [1, 0], [0.5, 1]] } ] } }
//
// Points are [x, y] pairs or {"x": .., "y": ..} objects. "points" (not used for recognition),
// the two flags and "closedLine" may be left out (empty / false).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "gesture/GestureData.h"

class GesturePattern {
public:
    std::string id;                    // names the pose
    std::vector<eng::Vector2> points;  // stored with the template; recognition does not read it
    GestureData gesture;               // the template's strokes
    bool useLinesOrder = false;        // strokes must be drawn in the template's order
    bool useLinesDirections = false;   // each stroke must be drawn in the template's direction

    // The pattern in a JSON text; none (and an error line naming sourceName) when the text is
    // not a valid pattern: bad JSON, no id, no strokes, a stroke without points, a number that is
    // not a finite 32-bit float.
    static std::shared_ptr<GesturePattern> FromJson(std::string_view text, std::string_view sourceName);
    // The JSON text FromJson reads back into an equal pattern.
    std::string ToJson() const;
};
