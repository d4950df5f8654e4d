// One frame of the engine with 1,000 updating components, and with 1,000 running tweens. Each
// benchmark also reports the heap allocations made per steady frame (no spawning), which must be
// zero: a frame that allocates will sooner or later stutter on a phone.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "bench/AllocationCount.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace {
std::atomic<long long> allocations{0};
std::atomic<bool> tracing{false};
thread_local bool inTrace = false;

// Where an allocation came from, as module + offset, for addr2line: finding who still
// allocates in a steady frame is otherwise guesswork.
void TraceAllocation(std::size_t size) {
    inTrace = true;
    void* frames[24];
    const int depth = backtrace(frames, 24);
    std::fprintf(stderr, "alloc %zu:", size);
    for (int i = 1; i < depth; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) && info.dli_fbase)
            std::fprintf(stderr, " %s+%#lx", info.dli_fname ? info.dli_fname : "?",
                         static_cast<unsigned long>(static_cast<char*>(frames[i]) - static_cast<char*>(info.dli_fbase) - 1));
    }
    std::fprintf(stderr, "\n");
    inTrace = false;
}
}  // namespace

void bench::TraceAllocations(bool on) {
    static const bool wanted = std::getenv("SIREN_BENCH_TRACE_ALLOCS") != nullptr;
    tracing = on && wanted;
}

namespace {
void* CountedMalloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (tracing.load(std::memory_order_relaxed) && !inTrace) TraceAllocation(size);
    return std::malloc(size ? size : 1);
}

// Bullet takes its memory through its own allocator (its aligned one included), not operator
// new: counted too, so a physics step that grows its arrays shows in the figures.
void* BulletAlloc(std::size_t size) { return CountedMalloc(size); }
void BulletFree(void* p) { std::free(p); }
const bool bulletCounted = [] {
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    return true;
}();
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = CountedMalloc(size)) return p;
    throw std::bad_alloc();
}
// Over-aligned types come here rather than to the plain operator new.
void* operator new(std::size_t size, std::align_val_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (tracing.load(std::memory_order_relaxed) && !inTrace) TraceAllocation(size);
    void* p = nullptr;
    if (posix_memalign(&p, std::max(static_cast<std::size_t>(alignment), sizeof(void*)), size ? size : 1) == 0) return p;
    throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

void bench::TraceFrameEnd(long long frame, long long allocations) {
    if (tracing.load(std::memory_order_relaxed) && allocations > 0)
        std::fprintf(stderr, "frame %lld: %lld allocations\n", frame, allocations);
}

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
