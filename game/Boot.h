#pragma once
// What every start of the game needs, whatever runs it (the windowed app, the headless runner,
// the phone): the scene build list, the delivery of host messages to the receiver between
// frames, and the first scene. The host the game talks to is chosen by the caller, because only
// the caller knows which host it is.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

struct BootError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads {"scenes": ["First", "Second", ...]}: build position = place in the list. Throws
// BootError when the file is missing or malformed, names no scene, or names one twice.
std::vector<std::string> ReadBuildList(const std::filesystem::path& file);

// Sets the build list from assets/Scenes/BuildList.json, installs the host message delivery
// (HostDelivery) and the notice for a store that cannot save (SaveFailureNotice) and asks for the scene at build position 0; like every load it is in place at
// the end of the next frame. Throws BootError.
void Boot(engine::Engine& engine);

}  // namespace game
