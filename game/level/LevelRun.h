#pragma once
// How a level run is left from its result and pause panels: next level and restart cost one
// stamina point, exactly like a start from the level select; going home is free.
#include "game/level/LevelTable.h"

namespace engine {
class Engine;
}

namespace game::LevelRun {

// The level that Next starts after `won`: the one after it, and the first after the last.
int LevelAfter(int won);

// Spends one stamina point and loads "LoadScene" for `level` at normal speed. Without stamina
// it only opens the stamina panel and leaves everything else, the time scale included, as it
// was: a paused level stays paused behind the pause and stamina panels.
void Start(engine::Engine& engine, int level);

// Back to the menu through "LoadHomeScene" at normal speed.
void GoHome(engine::Engine& engine);

}  // namespace game::LevelRun
