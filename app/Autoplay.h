#pragma once
// `siren --autoplay`: the built-in driver plays a fresh install from the privacy gate to level 1
// won, through the real game and the scenario runner's commands, and says what happens at each
// stage. Headless without a window; drawn and paced at 60 frames per second with one.
#include <ostream>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Window;
}  // namespace engine

namespace app {

struct AutoplayStage {
    std::string says;    // printed as the stage begins
    std::string script;  // scenario commands
};

std::vector<AutoplayStage> AutoplayStages();

// 0 when level 1 was won; 1 when a stage failed (its failures are printed) or the window was
// closed. The caller gives the engine its preference store (an empty one: a fresh install).
int RunAutoplay(engine::Engine& engine, engine::Window* window, std::ostream& out);

}  // namespace app
