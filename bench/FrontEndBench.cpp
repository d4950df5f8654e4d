// Frames per second of the real game drawn into a window (under Xvfb: Mesa's software renderer),
// beside the floor that any game has there: a bare SDL2 + OpenGL loop that only clears and swaps.
// `of_bare` is the game's rate as a fraction of the floor's. Vsync is off, so the rates are what
// the machine can do, not the display's. (Peak memory is measured on a real `siren` process by
// scripts/bench: this process holds several engines in turn.)
//
// scripts/bench runs each screen in a process of its own right after the bare loop (a pair), five
// pairs a screen, and prints the medians: one process per pair keeps a slow screen from warming
// or starving the next one. SIREN_BENCH_SIZE (e.g. "1920x1080", default 1280x720) sets the window
// and SIREN_BENCH_SECONDS (default 2) how long each loop is timed.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

#include "app/GameProbe.h"
#include "bench/AllocationCount.h"
#include "bench/GameOnScreen.h"
#include "engine/core/Engine.h"
#include "engine/platform/RunLoop.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderService.h"
#include "game/runner/ScenarioRunner.h"

namespace {

// Frames drawn before the clock starts: shader variants, textures and glyphs are made on first use.
constexpr int kWarmUpFrames = 30;
double bareFps = 0;

struct Size {
    int width = 1280, height = 720;
};

Size WindowSize() {
    Size size;
    if (const char* text = std::getenv("SIREN_BENCH_SIZE")) std::sscanf(text, "%dx%d", &size.width, &size.height);
    return size;
}

double TimedSeconds() {
    const char* text = std::getenv("SIREN_BENCH_SECONDS");
    double seconds = text ? std::atof(text) : 2.0;
    return seconds > 0 ? seconds : 2.0;
}

std::unique_ptr<engine::Window> OpenWindow(benchmark::State& state, bool bare = false) {
    engine::WindowOptions options;
    options.vsync = false;
    options.multisample = !bare;  // the floor is the plainest window there is
    options.resizable = false;
    Size size = WindowSize();
    options.width = size.width;
    options.height = size.height;
    try {
        return engine::Window::Open(options);
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("no display: ") + e.what()).c_str());
        return nullptr;
    }
}

// Frames per second of `frame` over the timed seconds, after the warm-up. One benchmark iteration
// holds the whole loop, so the set-up before it (a scenario to the screen) runs once.
template <class Frame>
double Rate(benchmark::State& state, Frame frame) {
    using Clock = std::chrono::steady_clock;
    double fps = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWarmUpFrames; ++i) frame();
        glFinish();
        const auto begin = Clock::now();
        const auto until = begin + std::chrono::duration<double>(TimedSeconds());
        const long long allocations = bench::Allocations();
        long long frames = 0, allocating = 0;
        bench::TraceAllocations(true);
        do {
            const long long was = bench::Allocations();
            frame();
            if (bench::Allocations() != was) ++allocating;
            bench::TraceFrameEnd(frames, bench::Allocations() - was);
            ++frames;
        } while (Clock::now() < until);
        bench::TraceAllocations(false);
        glFinish();
        double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        fps = static_cast<double>(frames) / std::max(seconds, 1e-9);
        // The game's own heap allocations (the driver's are not counted), as in the headless frames.
        state.counters["allocs_per_frame"] =
            static_cast<double>(bench::Allocations() - allocations) / static_cast<double>(std::max(frames, 1LL));
        // How many of them allocated at all: a level's few events (a pickup, the finish) against
        // the frames between them, which should take nothing.
        state.counters["allocating_frames"] = static_cast<double>(allocating);
    }
    state.counters["fps"] = fps;
    return fps;
}

void BM_BareSdlGlClearAndSwap(benchmark::State& state) {
    auto window = OpenWindow(state, /*bare=*/true);
    if (!window) return;
    bareFps = Rate(state, [&] {
        glClearColor(0.1f, 0.1f, 0.12f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->SwapBuffers();
        SDL_PumpEvents();
    });
}

// The real renderer handed each frame without its 3D world (no camera, so no sky, meshes or
// shadow map): what is left of a level is its HUD over a plain background and the game's own
// work (physics, scripts, the render service), the most any look of the world could make of
// the frame rate.
class WithoutTheWorld : public engine::Renderer {
public:
    explicit WithoutTheWorld(engine::Font& font) : renderer_(font) {}
    void Draw(const engine::RenderFrame& frame) override {
        copy_.width = frame.width, copy_.height = frame.height;
        copy_.ui = frame.ui;  // into the room kept from the last frame
        renderer_.Draw(copy_);
    }

private:
    engine::GlRenderer renderer_;
    engine::RenderFrame copy_;
};

// The game brought to a screen by a scenario script (headless, at the runner's speed), then
// framed as the windowed app frames it: one engine frame (update, physics, render) and one swap.
void GameFrames(benchmark::State& state, const std::string& script, bool world = true) {
    auto window = OpenWindow(state);
    if (!window) return;
    Size size = WindowSize();
    std::string sized = "screen " + std::to_string(size.width) + " " + std::to_string(size.height) + "\n" + script;
    bench::GameOnScreen(state, sized, [&](engine::Engine& engine) {
        auto& render = engine.Service<engine::RenderService>();
        if (world)
            render.SetRenderer(std::make_unique<engine::GlRenderer>(render.font()));
        else
            render.SetRenderer(std::make_unique<WithoutTheWorld>(render.font()));
        // The windowed game's loop: events, one frame, the swap; unpaced, so it runs flat out.
        struct Swap : engine::FrameOutput {
            engine::Window* window;
            void Show() override { window->SwapBuffers(); }
        } swap;
        swap.window = window.get();
        engine::RunLoop loop(engine);
        loop.output = &swap;
        loop.events = [] {
            SDL_PumpEvents();
            return true;
        };
        double fps = Rate(state, [&] { loop.Frame(); });
        if (bareFps > 0) state.counters["of_bare"] = fps / bareFps;
        render.SetRenderer(nullptr);
    });
}

const char* const kToMenu =
    "pref \"Agree to the privacy policy\" text Agreed\n"
    "start\n"
    "until panel MainPanel shown within 15\n"
    "run 1.5\n";

// Panels over the menu: the garage's cards and the sign-in calendar's days.
std::string ToPanel(const char* button, const char* panel) {
    return std::string(kToMenu) + "tap MainPanel." + button + "\nuntil panel " + panel + " shown within 5\nrun 1\n";
}

// A level driven by the built-in driver, so the frames carry physics and a moving camera.
std::string ToLevel(int level) {
    return "pref \"Agree to the privacy policy\" text Agreed\n"
           "pref FirstTestValue int 1\n"
           "pref TestLevels int 10\n"
           "pref TestBrawns int 10\n"
           "start\n"
           "until panel MainPanel shown within 15\n"
           "run 1\n"
           "tap MainPanel.playOneBtn\n"
           "until panel LevelPanel shown within 3\n"
           "call LevelPanel.GetClickLevelID " +
           std::to_string(level) +
           "\n"
           "until scene GameScene within 15\n"
           "autopilot on\n"
           "until panel MsgPanel shown within 5\n"
           "run 0.5\n"
           "tap MsgPanel.okBtm\n"
           "until panel MsgPanel absent within 2\n"
           "run 2\n";
}

const bool registered = [] {
    benchmark::RegisterBenchmark("BM_BareSdlGlClearAndSwap", BM_BareSdlGlClearAndSwap)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_Screen/menu", [](benchmark::State& state) { GameFrames(state, kToMenu); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (auto [name, button, panel] : {std::tuple{"garage", "shopBtn", "ShopPanel"}, std::tuple{"signin", "signBtn", "SignPanel"}})
        benchmark::RegisterBenchmark((std::string("BM_Screen/") + name).c_str(),
                                     [script = ToPanel(button, panel)](benchmark::State& state) { GameFrames(state, script); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    for (int level = 1; level <= 10; ++level)
        benchmark::RegisterBenchmark(("BM_Screen/level" + std::to_string(level)).c_str(),
                                     [level](benchmark::State& state) { GameFrames(state, ToLevel(level)); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::RegisterBenchmark("BM_Screen/level1hud", [](benchmark::State& state) { GameFrames(state, ToLevel(1), false); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return true;
}();

}  // namespace
