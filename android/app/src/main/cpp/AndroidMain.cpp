// The game's entry on a phone (built only by the Gradle project, with the NDK). SDL's activity
// runs SDL_main on its own thread once the host activity is up; host calls go through JNI to the
// activity, and its answers come back through the bridge into the game's inbox.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/host/jni/JniHostActivity.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderService.h"
#include "game/Boot.h"
#include "game/host/HostBridge.h"
#include "game/host/HostDelivery.h"

namespace {

namespace fs = std::filesystem;

// The content ships inside the package as assets; the engine reads files, so the first start of
// each version copies what content-files.txt (written by the Gradle build) lists into the app's
// own storage, and SIREN_DATA points the one content mount there.
fs::path UnpackContent() {
    fs::path root = fs::path(SDL_AndroidGetInternalStoragePath()) / "content";
    std::string list;
    if (SDL_RWops* in = SDL_RWFromFile("content-files.txt", "rb")) {
        list.resize(static_cast<size_t>(SDL_RWsize(in)));
        SDL_RWread(in, list.data(), 1, list.size());
        SDL_RWclose(in);
    }
    std::ifstream stamp(root / "content-files.txt");
    std::string unpacked((std::istreambuf_iterator<char>(stamp)), std::istreambuf_iterator<char>());
    if (unpacked == list) return root;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = std::min(list.find('\n', start), list.size());
        std::string file = list.substr(start, end - start);  // "assets/..." or "generated/..."
        start = end + 1;
        if (file.empty()) continue;
        SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
        if (!in) continue;
        std::string bytes(static_cast<size_t>(SDL_RWsize(in)), '\0');
        SDL_RWread(in, bytes.data(), 1, bytes.size());
        SDL_RWclose(in);
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file, std::ios::binary) << bytes;
    }
    std::ofstream(root / "content-files.txt") << list;
    return root;
}

}  // namespace

extern "C" int SDL_main(int, char**) {
    setenv("SIREN_DATA", UnpackContent().c_str(), 1);
    auto window = engine::Window::Open();
    engine::JniHostActivity host;
    engine::Engine engine;
    engine.SetPreferences(std::make_unique<engine::Preferences>(fs::path(SDL_AndroidGetInternalStoragePath()) / "prefs.sqlite"));
    auto& render = engine.Service<engine::RenderService>();
    render.SetRenderer(std::make_unique<engine::GlRenderer>(render.font()));
    engine.Service<engine::AudioService>().UseDevice();
    engine::SdlPlatform platform(engine, *window);

    engine.Service<game::HostBridge>().activity = &host;
    engine::JniAnswerRoute answers(engine.Service<game::HostDelivery>().inbox());
    game::Boot(engine);

    auto last = std::chrono::steady_clock::now();
    while (platform.PumpEvents()) {
        auto now = std::chrono::steady_clock::now();
        engine.Tick(std::min(std::chrono::duration<float>(now - last).count(), 0.1f));
        last = now;
        window->SwapBuffers();
    }
    render.SetRenderer(nullptr);
    return 0;
}
