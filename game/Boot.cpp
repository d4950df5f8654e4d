/*
 * Reads the ordered scene list from a JSON file and starts the engine on its first entry. Boot
 * locates the file, has ReadBuildList check it, hands the names to the scene manager, requests two
 * services and only then asks for the first scene. A failed check throws BootError before either
 * service is requested.
 */
#include "game/Boot.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "game/host/HostDelivery.h"
#include "game/progress/SaveFailureNotice.h"

namespace game {

std::vector<std::string> ReadBuildList(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw BootError("cannot read the build list " + file.string());
    // With exceptions off, bad JSON comes back as a discarded value, which the next check turns
    // into a BootError.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("scenes") || !json["scenes"].is_array())
        throw BootError("the build list " + file.string() + " is not {\"scenes\": [...]}");
    std::vector<std::string> scenes;
    std::set<std::string> seen;
    for (auto& entry : json["scenes"]) {
        if (!entry.is_string() || entry.get<std::string>().empty())
            throw BootError("the build list " + file.string() + " holds a scene that is not a name");
        // Loads by name go to the first position, so a second entry could never be reached.
        if (!seen.insert(entry.get<std::string>()).second)
            throw BootError("the build list " + file.string() + " names " + entry.get<std::string>() + " twice");
        scenes.push_back(entry.get<std::string>());
    }
    if (scenes.empty()) throw BootError("the build list " + file.string() + " names no scene");
    return scenes;
}

void Boot(engine::Engine& engine) {
    auto file = engine.resources().Locate("Scenes/BuildList", {".json"});
    if (file.empty()) throw BootError("no Scenes/BuildList.json in the assets");
    engine.scenes().SetBuildList(ReadBuildList(file));
    // From the first frame on, host messages reach the receiver between frames.
    engine.Service<HostDelivery>();
    engine.Service<SaveFailureNotice>();
    // Position 0 exists because ReadBuildList refuses an empty list.
    engine.scenes().LoadScene(0);
}

}  // namespace game
