/*
 * Translates SDL key codes into engine keys: letters, digits and F1 to F12 by their distance from
 * the first of the run, the others through a switch.
 */
#include "render/KeyMap.h"

#include <SDL.h>

namespace render {

std::optional<eng::Key> KeyFromSdl(int32_t code) {
    using eng::Key;
    // This needs Key to list A to Z in order without gaps: SDLK_c is 2 past SDLK_a and gives
    // Key::A + 2.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_LEFT: return Key::LeftArrow;
        case SDLK_RIGHT: return Key::RightArrow;
        case SDLK_UP: return Key::UpArrow;
        case SDLK_DOWN: return Key::DownArrow;
        case SDLK_SPACE: return Key::Space;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        default: return std::nullopt;
    }
}

}  // namespace render
