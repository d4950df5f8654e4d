#pragma once
// The scenario checks that look into game modules: the chosen level and the panel manager.
#include "game/runner/ScenarioRunner.h"

namespace app {

game::ScenarioProbes GameProbes();

}  // namespace app
