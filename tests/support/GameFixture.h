#pragma once
// What most game tests stand on, built one way: a folder of their own for a preference store,
// the silent audio output that records every sound, and the scene objects the start scene makes
// before anything else runs (the host receiver and the sound player).
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "game/host/ClientIdeMessage.h"
#include "game/ui/BKMusic.h"

namespace testsupport {

// A new folder under the system's temporary folder, removed with everything in it at the end.
// It reads as its path, so `folder / "prefs.sqlite"` names a file inside.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix = "siren-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for " + std::string(prefix));
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Opens `folder`/prefs.sqlite as the engine's store; asked again (a relaunch), the same file.
inline engine::Preferences& UseStoreIn(engine::Engine& engine, const std::filesystem::path& folder) {
    engine.SetPreferences(std::make_unique<engine::Preferences>(folder / "prefs.sqlite"));
    return engine.prefs();
}

// The store in `folder` and the silent output, which it returns for its record of every sound.
inline engine::NullAudioBackend& UseStoreAndSilence(engine::Engine& engine, const std::filesystem::path& folder) {
    UseStoreIn(engine, folder);
    return engine.Service<engine::AudioService>().UseNull();
}

// The host receiver as the start scene creates it.
inline game::ClientIdeMessage* CreateReceiver(const std::string& name = "ClientIdeMessage") {
    return engine::GameObject::Create(name)->AddComponent<game::ClientIdeMessage>();
}

// The sound player alone: one-shot sounds and the settings switch, no music source.
inline game::BKMusic* CreateSoundPlayer() { return engine::GameObject::Create("Sound")->AddComponent<game::BKMusic>(); }

// The sound player with its music source wired before it wakes, as the start scene has it.
inline game::BKMusic* CreateSoundPlayerWithMusic() {
    auto* sound = engine::GameObject::Create("BKMusic");
    sound->SetActive(false);
    auto* music = sound->AddComponent<engine::AudioSource>();
    auto* player = sound->AddComponent<game::BKMusic>();
    player->bgmSource = music;
    sound->SetActive(true);
    return player;
}

}  // namespace testsupport
