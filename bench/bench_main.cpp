// The benchmarks of every folder share one main.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
