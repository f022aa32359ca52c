#pragma once
// Keyboard keys the game and its tools read. Names ("LeftArrow", "Space", "A", "Alpha0",
// "F1") are what logs and recorded input use.

#include <optional>
#include <string_view>

namespace eng {

enum class Key {
    None = 0,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    Space, Escape, Return, Backspace, Tab,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count  // not a key
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

const char* ToString(Key key);
// The key with that name (exact spelling), or none.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace eng
