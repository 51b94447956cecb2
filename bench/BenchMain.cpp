// The one entry point of corvane_bench; every bench/*.cpp adds its own cases.

#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
