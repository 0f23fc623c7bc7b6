// bench_main.cpp: the one main of quarterframe-bench; every bench/*.cpp only registers.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
