#pragma once
// Loads the content packs the host names ("onAbPath") and then enters a scene. A pack is a
// folder of templates and scenes under the game's packs folder, mounted into Resources.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas/Image.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace game {

class LoadFromFileExample : public engine::Component {
public:
    std::vector<std::string> PathArr;
    std::string sceneName;
    engine::Ref<engine::ui::Image> LodingImage;
    // Where packs live; empty means the default user-data folder (DefaultPacksFolder).
    std::filesystem::path packsFolder;

    void Start() override;

    // The answer to "onAbPath".
    void OnPaths(std::vector<std::string> paths);

    // $XDG_DATA_HOME/siren/packs, else $HOME/.local/share/siren/packs.
    static std::filesystem::path DefaultPacksFolder();
    // The pack folder for a path from the host, or nothing (logged) when the path is not a plain
    // relative folder name inside `root`: absolute paths, "..", ".", empty or odd segments and
    // anything that resolves outside `root` through links are refused.
    static std::optional<std::filesystem::path> ResolvePack(const std::filesystem::path& root, std::string_view path);

private:
    engine::Coroutine LoadPacks();
    void ShowProgress(int number, int count);
    engine::Coroutine RaiseFill(float fraction);

    engine::CoroutineId fill_;
};

}  // namespace game
