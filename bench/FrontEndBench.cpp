// Frames per second of the real game drawn into a 1280 x 720 window (under Xvfb: Mesa's software
// renderer), beside the floor that any game has there: a bare SDL2 + OpenGL loop that only
// clears and swaps. `of_bare` is the game's rate as a fraction of the floor's. Vsync is off, so
// the rates are what the machine can do, not the display's. (Peak memory is measured on a real
// `siren` process by scripts/bench: this process holds several engines in turn.)
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameProbe.h"
#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderService.h"
#include "game/runner/ScenarioRunner.h"
#include "game/runner/ScenarioScript.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 600;
double bareFps = 0;

std::unique_ptr<engine::Window> OpenWindow(benchmark::State& state) {
    engine::WindowOptions options;
    options.vsync = false;
    options.resizable = false;
    try {
        return engine::Window::Open(options);
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("no display: ") + e.what()).c_str());
        return nullptr;
    }
}

// Frames per second of `frame` run once per iteration, measured here so the game's rate can be
// set against the floor's in the same run.
template <class Frame>
double Rate(benchmark::State& state, Frame frame) {
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) frame();
    glFinish();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    double fps = static_cast<double>(state.iterations()) / std::max(seconds, 1e-9);
    state.counters["fps"] = fps;
    return fps;
}

void BM_BareSdlGlClearAndSwap(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    bareFps = Rate(state, [&] {
        glClearColor(0.1f, 0.1f, 0.12f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->SwapBuffers();
        SDL_PumpEvents();
    });
}

// The game brought to a screen by a scenario script, then framed as the windowed app frames it:
// one engine frame (update, physics, render) and one swap.
void GameFrames(benchmark::State& state, const std::string& script) {
    auto window = OpenWindow(state);
    if (!window) return;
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
        auto& render = engine.Service<engine::RenderService>();
        render.SetRenderer(std::make_unique<engine::GlRenderer>(render.font()));
        if (runner.Run(game::ScenarioScript::Parse(script)).failed == 0) {
            double fps = Rate(state, [&] {
                engine.Tick(game::ScenarioRunner::kFrameSeconds);
                window->SwapBuffers();
                SDL_PumpEvents();
            });
            if (bareFps > 0) state.counters["of_bare"] = fps / bareFps;
        } else {
            state.SkipWithError(("the script did not reach its screen:\n" + report.str()).c_str());
        }
        render.SetRenderer(nullptr);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

const char* const kToMenu =
    "screen 1280 720\n"
    "pref \"Agree to the privacy policy\" text Agreed\n"
    "start\n"
    "until panel MainPanel shown within 15\n"
    "run 1.5\n";

void BM_MainMenuFrame(benchmark::State& state) { GameFrames(state, kToMenu); }

// Level 1 driven by the built-in driver, so the frames carry physics and a moving camera.
void BM_LevelFrame(benchmark::State& state) {
    GameFrames(state, std::string(kToMenu) +
                          "tap MainPanel.playOneBtn\n"
                          "until panel LevelPanel shown within 5\n"
                          "run 1\n"
                          "tap LevelPanel.levelButtons[0]\n"
                          "until scene GameScene within 20\n"
                          "until panel MsgPanel shown within 10\n"
                          "run 0.5\n"
                          "tap MsgPanel.okBtm\n"
                          "autopilot on\n"
                          "run 2\n");
}

}  // namespace

BENCHMARK(BM_BareSdlGlClearAndSwap)->Iterations(kFrames * 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MainMenuFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
