// The real game without a window: how many times faster than real time a level plays headless
// (what the scenario runner and the tests live on), and the heap allocations of a steady menu
// frame and a steady level frame (which must be none: a frame that allocates will sooner or later
// stutter on a phone). The counting allocator is in FrameBench.cpp.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/AllocationCount.h"
#include "bench/GameOnScreen.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/runner/ScenarioRunner.h"

namespace {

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

void SteadyFrames(benchmark::State& state, const std::string& script) {
    bench::GameOnScreen(state, script, [&](engine::Engine& engine) {
        long long before = bench::Allocations(), frames = 0, allocating = 0;
        bench::TraceAllocations(true);
        for (auto _ : state) {
            const long long was = bench::Allocations();
            engine.Tick(game::ScenarioRunner::kFrameSeconds);
            if (bench::Allocations() != was) ++allocating;
            bench::TraceFrameEnd(frames, bench::Allocations() - was);
            ++frames;
        }
        bench::TraceAllocations(false);
        state.counters["allocs_per_frame"] =
            frames ? static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames) : 0;
        // A level has its events (a press of a HUD button that calls the host, a rescue, a sound
        // heard the first time); the frames between them should not touch the heap at all.
        state.counters["allocating_frames"] = static_cast<double>(allocating);
        state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(frames) * game::ScenarioRunner::kFrameSeconds,
                                                           benchmark::Counter::kIsRate);
    });
}

// The frame that builds level 1 (its scene, the HUD, the result panels, the run's sounds) and the
// level's first frame after it (its Starts): what a player waits for behind the loading screen.
void BM_HeadlessLevelLoad(benchmark::State& state) {
    const std::string script = std::string(kToMenu) +
                               "tap MainPanel.playOneBtn\n"
                               "until panel LevelPanel shown within 5\n"
                               "run 1\n"
                               "tap LevelPanel.levelButtons[0]\n";
    for (auto _ : state) {
        double seconds = 0;
        bench::GameOnScreen(state, script, [&](engine::Engine& engine) {
            using Clock = std::chrono::steady_clock;
            auto frame = [&] {
                const auto begin = Clock::now();
                engine.Tick(game::ScenarioRunner::kFrameSeconds);
                return std::chrono::duration<double>(Clock::now() - begin).count();
            };
            for (int i = 0; i < 1200 && engine.scenes().activeScene().name != "GameScene"; ++i) seconds = frame();
            seconds += frame();
        });
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_HeadlessLevelLoad)->Iterations(7)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_HeadlessMenuFrame(benchmark::State& state) { SteadyFrames(state, kToMenu); }
void BM_HeadlessLevelFrame(benchmark::State& state) { SteadyFrames(state, std::string(kToMenu) + kIntoLevel1); }

}  // namespace

// x_real_time: seconds of game played per second of the machine's time.
BENCHMARK(BM_HeadlessMenuFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HeadlessLevelFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond)->UseRealTime();
