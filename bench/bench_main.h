#pragma once

#include <benchmark/benchmark.h>

namespace tarv::bench {

// Registers a line printed after the run: kind "RATIO" or "GROWTH", comparing the real time of
// benchmark `ours` with that of `reference` (full benchmark names as Google Benchmark reports them).
void compare(const char* kind, const char* name, const char* ours, const char* reference);

} // namespace tarv::bench
