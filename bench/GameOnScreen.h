#pragma once
// Brings the real game to a screen with a scenario script (headless, at the runner's speed) in
// a fresh engine with its own scratch preference store, then hands the engine to `frames`; a
// script that does not reach its screen skips the benchmark with the runner's report.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "app/GameProbe.h"
#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "game/runner/ScenarioRunner.h"
#include "game/runner/ScenarioScript.h"

namespace bench {

template <class Frames>
void GameOnScreen(benchmark::State& state, const std::string& script, Frames frames) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "siren-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return state.SkipWithError("no temporary folder");
    const fs::path folder = pattern;
    {
        engine::Engine engine;
        engine.SetPreferences(std::make_unique<engine::Preferences>(folder / "prefs.sqlite"));
        std::ostringstream report;
        game::ScenarioOptions options;
        options.probes = app::GameProbes();
        game::ScenarioRunner runner(engine, report, std::move(options));
        if (runner.Run(game::ScenarioScript::Parse(script)).failed == 0)
            frames(engine);
        else
            state.SkipWithError(("the script did not reach its screen:\n" + report.str()).c_str());
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace bench
