#pragma once
// Heap allocations made by this process so far, counted by the benchmark binary's operator new.
namespace bench {
long long Allocations();
}
