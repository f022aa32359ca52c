#pragma once
// The bot's tours of screens (catwalk --tour NAME): each prints one line per step and answers the
// program's exit code (0: the whole tour went as it should; 2: a step did not).

class GameRuntime;
struct AppOptions;
struct MainScene;

// --tour menus (bot/MenuTour.h). An HTTP back-end's admin calls take the operator key from the
// environment variable CATWALK_ADMIN_KEY.
int RunMenuTour(GameRuntime& runtime, const MainScene& scene, const AppOptions& options);
