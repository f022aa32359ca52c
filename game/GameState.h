#pragma once
// What the game is doing right now; GameController.gameState holds it.

#include <cstdint>

enum class GameState : int32_t {
    Menu = 0,
    LevelInfo = 1,
    Start = 2,
    End = 3,  // never entered
    GameOver = 4,
};

inline const char* ToString(GameState state) {
    switch (state) {
        case GameState::Menu: return "Menu";
        case GameState::LevelInfo: return "LevelInfo";
        case GameState::Start: return "Start";
        case GameState::End: return "End";
        case GameState::GameOver: return "GameOver";
    }
    return "";
}
