// One frame of the engine with 1,000 updating components, and with 1,000 running tweens. Each
// benchmark also reports the heap allocations made per steady frame (no spawning), which must be
// zero: a frame that allocates will sooner or later stutter on a phone.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/AllocationCount.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace {
std::atomic<long long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

long long bench::Allocations() { return allocations.load(std::memory_order_relaxed); }

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0;
    void Update() override { angle += engine().time().deltaTime * 90.0f; }
};

void Report(benchmark::State& state, long long allocs, long long frames) {
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}

void BM_FrameWith1000UpdatingComponents(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < 1000; ++i) engine::GameObject::Create("Spinner")->AddComponent<Spinner>();
    for (int i = 0; i < 3; ++i) engine.Tick(engine::kFrameSeconds);  // Start and warm-up
    long long before = bench::Allocations(), frames = 0;
    for (auto _ : state) {
        engine.Tick(engine::kFrameSeconds);
        ++frames;
    }
    Report(state, bench::Allocations() - before, frames);
}
BENCHMARK(BM_FrameWith1000UpdatingComponents);

void BM_FrameWith1000RunningTweens(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < 1000; ++i) {
        auto* t = engine::GameObject::Create("Tweened")->transform();
        engine::Tweens::LocalMove(t, {100, 50, 0}, 2.0f)->SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (int i = 0; i < 3; ++i) engine.Tick(engine::kFrameSeconds);
    long long before = bench::Allocations(), frames = 0;
    for (auto _ : state) {
        engine.Tick(engine::kFrameSeconds);
        ++frames;
    }
    Report(state, bench::Allocations() - before, frames);
}
BENCHMARK(BM_FrameWith1000RunningTweens);

}  // namespace
