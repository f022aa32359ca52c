#pragma once
// A swipe direction. On the runway the four directions are world axes: Up +z, Down -z,
// Left -x, Right +x. From the swipe detector None means a tap.

#include <cstdint>

enum class SwipeDirection : int32_t {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    None = 4,
};

// The names as the player and the log see them ("Swipe " + name + "!").
inline const char* ToString(SwipeDirection direction) {
    switch (direction) {
        case SwipeDirection::Up: return "Up";
        case SwipeDirection::Down: return "Down";
        case SwipeDirection::Left: return "Left";
        case SwipeDirection::Right: return "Right";
        case SwipeDirection::None: return "None";
    }
    return "";
}
