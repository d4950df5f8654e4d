// The real game without a window: how many times faster than real time a level plays headless
// (what the scenario runner and the tests live on), and the heap allocations of a steady menu
// frame and a steady level frame (which must be none: a frame that allocates will sooner or later
// stutter on a phone). The counting allocator is in FrameBench.cpp.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameProbe.h"
#include "bench/AllocationCount.h"
#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "game/runner/ScenarioRunner.h"
#include "game/runner/ScenarioScript.h"

namespace {

namespace fs = std::filesystem;

const char* const kToMenu =
    "pref \"Agree to the privacy policy\" text Agreed\n"
    "start\n"
    "until panel MainPanel shown within 15\n"
    "run 1.5\n";

const char* const kIntoLevel1 =
    "tap MainPanel.playOneBtn\n"
    "until panel LevelPanel shown within 5\n"
    "run 1\n"
    "tap LevelPanel.levelButtons[0]\n"
    "until scene GameScene within 20\n"
    "until panel MsgPanel shown within 10\n"
    "run 0.5\n"
    "tap MsgPanel.okBtm\n"
    "autopilot on\n"
    "run 2\n";

// Brings a headless game to a screen with `script`, then runs `frames` as the runner does.
template <class Frames>
void OnScreen(benchmark::State& state, const std::string& script, Frames frames) {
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

void SteadyFrames(benchmark::State& state, const std::string& script) {
    OnScreen(state, script, [&](engine::Engine& engine) {
        long long before = bench::Allocations(), frames = 0;
        for (auto _ : state) {
            engine.Tick(game::ScenarioRunner::kFrameSeconds);
            ++frames;
        }
        state.counters["allocs_per_frame"] =
            frames ? static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames) : 0;
        state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(frames) * game::ScenarioRunner::kFrameSeconds,
                                                           benchmark::Counter::kIsRate);
    });
}

void BM_HeadlessMenuFrame(benchmark::State& state) { SteadyFrames(state, kToMenu); }
void BM_HeadlessLevelFrame(benchmark::State& state) { SteadyFrames(state, std::string(kToMenu) + kIntoLevel1); }

}  // namespace

// x_real_time: seconds of game played per second of the machine's time.
BENCHMARK(BM_HeadlessMenuFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HeadlessLevelFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond)->UseRealTime();
