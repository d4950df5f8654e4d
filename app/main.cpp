// The siren executable. With a display it plays in a window; without one (or with --headless) it
// boots the game against the desktop host and runs until the host is asked to quit or ten
// minutes have passed. --scenario plays a scenario script and exits with its verdict (rendered
// and shot at its end with --screenshot); --autoplay plays level 1 on its own.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <system_error>

#include "app/Autoplay.h"
#include "app/DesktopSession.h"
#include "app/GameProbe.h"
#include "app/Options.h"
#include "app/ScenarioView.h"
#include "app/WindowedGame.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "app/DesktopHost.h"
#include "engine/platform/RunLoop.h"
#include "engine/platform/Window.h"
#include "game/Boot.h"
#include "game/runner/ScenarioRunner.h"
#include "game/runner/ScenarioScript.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "siren-scenario-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A window for the renderer, or nullptr (with the reason on stderr) where no display opens. A
// window that is hidden, or only there to be shot, may live in memory when there is no display.
std::unique_ptr<engine::Window> OpenWindow(bool hidden, bool offscreenWillDo = false) {
    engine::WindowOptions windowOptions;
    windowOptions.hidden = hidden;
    try {
        auto window = engine::Window::Open(windowOptions);
        if (hidden || offscreenWillDo || window->onScreen()) return window;
        std::cerr << "siren: no display to show a window on\n";
    } catch (const std::exception& e) {
        std::cerr << "siren: no window (" << e.what() << ")\n";
    }
    return nullptr;
}

int RunScenario(const app::Options& options) {
    std::ifstream file(*options.scenario);
    if (!file) {
        std::cerr << "siren: cannot read the scenario " << *options.scenario << "\n";
        return 2;
    }
    game::ScenarioScript script = game::ScenarioScript::Parse(file);

    // Declared before the engine: the store's file goes only after the engine has closed it.
    std::optional<TemporaryFolder> folder;
    fs::path prefsPath;
    if (options.prefs) {
        prefsPath = *options.prefs;
    } else {
        folder.emplace();
        prefsPath = folder->path() / "prefs.sqlite";
    }
    // The runner prints every log line itself when verbose; the console would repeat them.
    if (options.verbose) engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));

    std::unique_ptr<engine::Window> window;
    if (options.screenshot && !(window = OpenWindow(/*hidden=*/true))) return 1;

    game::ScenarioResult result;
    bool shot = true;
    {
        engine::Engine engine;
        game::ScenarioOptions runnerOptions;
        runnerOptions.prefs = prefsPath;  // opened by the runner, so its log checks see the opening
        runnerOptions.verbose = options.verbose;
        runnerOptions.probes = app::GameProbes();
        game::ScenarioRunner runner(engine, std::cout, std::move(runnerOptions));
        std::optional<app::ScenarioView> view;
        if (window) view.emplace(engine, runner.loop(), *window, app::ScenarioView::Pace::Unwatched);
        result = runner.Run(script);
        if (view) shot = view->Shot(*options.screenshot);
    }
    return result.failed == 0 && shot ? 0 : 1;
}

int RunAutoplay(const app::Options& options) {
    std::unique_ptr<engine::Window> window;
    if (!options.headless) window = OpenWindow(/*hidden=*/false);
    if (!window) std::cout << "autoplay: no display; playing headless\n";
    // A fresh install unless a store is named: the gate must ask.
    std::optional<TemporaryFolder> folder;
    fs::path prefsPath = options.prefs ? fs::path(*options.prefs) : folder.emplace().path() / "prefs.sqlite";
    engine::Engine engine;
    engine.SetPreferences(std::make_unique<engine::Preferences>(prefsPath));
    return app::RunAutoplay(engine, window.get(), std::cout);
}

int RunHeadless(const app::Options& options) {
    constexpr auto kLongest = std::chrono::minutes(10);

    app::DesktopHost host(app::HostSettingsFor(options, /*windowed=*/false));  // before the engine: objects may call it while they go
    engine::Engine engine;
    if (options.prefs) engine.SetPreferences(std::make_unique<engine::Preferences>(*options.prefs));
    engine.developerMode = options.dev;
    engine.Service<engine::AudioService>().UseNull();
    app::UseDesktopHost(engine, host);

    try {
        game::Boot(engine);
    } catch (const std::exception& e) {
        std::cerr << "siren: " << e.what() << "\n";
        return 1;
    }
    auto begin = std::chrono::steady_clock::now();
    engine::RunLoop loop(engine);
    loop.paced = true;
    loop.events = [&] { return !host.QuitRequested() && std::chrono::steady_clock::now() - begin < kLongest; };
    loop.Run();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Under a file-size limit (ulimit -f) the write that crosses it would kill the game; ignored,
    // that write fails with an error like a full disk, which the preference store handles.
    std::signal(SIGXFSZ, SIG_IGN);
    app::Options options;
    try {
        options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "siren: " << e.what() << "\n" << app::kUsage << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << app::kUsage << "\n";
        return 0;
    }
    try {
        if (options.scenario) return RunScenario(options);
        if (options.autoplay) return RunAutoplay(options);
        if (!options.headless) {
            if (auto window = OpenWindow(/*hidden=*/false, options.screenshot.has_value()))
                return app::RunWindowedGame(options, *window);
            if (options.screenshot) return 1;
            std::cerr << "siren: running headless\n";
        }
        return RunHeadless(options);
    } catch (const std::exception& e) {
        std::cerr << "siren: " << e.what() << "\n";
        return 2;
    }
}
