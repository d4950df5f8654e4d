/*
 * Prepares the host settings, the link between host and game, and the preference store for a
 * desktop run. The link is a hook on HostDelivery that refers to the engine and the host without
 * owning them, so both must outlive the last delivery.
 */
#include "app/DesktopSession.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "engine/core/ContentRoot.h"
#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/platform/DataFolders.h"
#include "game/host/HostBridge.h"
#include "game/host/HostDelivery.h"

namespace app {
namespace {

// Load returns only the final number, in which a file that asks for 1 second looks like the
// default, so the file is parsed again to see whether the key is there.
bool FileSetsVideoSeconds(const std::string& file) {
    std::ifstream in(file);
    if (!in) return false;
    auto root = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    return root.is_object() && root.contains("videoSeconds");
}

}  // namespace

DesktopHostSettings HostSettingsFor(const Options& options, bool windowed) {
    std::string file = options.hostSettings.value_or("");
    auto settings = DesktopHostSettings::Load(file);
    if (!windowed) return settings;
    if (!FileSetsVideoSeconds(file)) settings.videoSeconds = kWindowedVideoSeconds;
    // A phone's host hands over the channel's own start, loading and menu pictures; on the
    // desktop the pictures drawn with the game stand in, unless the settings name others.
    const std::pair<const char*, const char*> defaults[] = {{"1", "Start"}, {"2", "Loading"}, {"3", "Menu"}};
    // A slot the settings name keeps its own file. If no background is found the slot stays unset,
    // and the host answers it without a picture.
    for (auto [slot, name] : defaults) {
        auto picture = engine::ContentRoot::Installed().Find("Pictures/Backgrounds/" + std::string(name), {".png"});
        if (!settings.pictures.contains(slot) && !picture.empty()) settings.pictures[slot] = picture;
    }
    return settings;
}

void UseDesktopHost(engine::Engine& engine, DesktopHost& host) {
    engine.Service<game::HostBridge>().activity = &host;
    auto& delivery = engine.Service<game::HostDelivery>();
    // Unscaled time lets a video count down while the game's own clock is slowed or stopped.
    delivery.beforeDelivery = [&engine, &host, &delivery](std::uint64_t) {
        host.Tick(engine.time().unscaledDeltaTime, delivery.inbox());
    };
}

void OpenPreferences(engine::Engine& engine, const Options& options) {
    std::filesystem::path path = options.prefs ? std::filesystem::path(*options.prefs) : engine::DataFolders::PreferenceStore();
    // A bare file name has no parent folder to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    engine.SetPreferences(std::make_unique<engine::Preferences>(path));
}

}  // namespace app
