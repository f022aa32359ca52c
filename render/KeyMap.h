#pragma once
// SDL key codes to the engine's keys.

#include <cstdint>
#include <optional>

#include "engine/input/Key.h"

namespace render {

// The engine key for an SDL key code (SDL_Keycode), or none for keys the game does not read.
std::optional<eng::Key> KeyFromSdl(int32_t sdlKeycode);

}  // namespace render
