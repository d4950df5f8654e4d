#pragma once
// Heap allocations made by this process so far, counted by the benchmark binary's operator new.
namespace bench {
long long Allocations();
// With SIREN_BENCH_TRACE_ALLOCS set, every allocation while this is on prints its call stack
// (module + offset, for addr2line) to standard error.
void TraceAllocations(bool on);
// While tracing, closes a frame's stacks with a line naming the frame and how many it made.
void TraceFrameEnd(long long frame, long long allocations);
}
