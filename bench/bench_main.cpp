// bench_main.cpp: the one main of quarterframe-bench; every bench/*.cpp only registers.
#include <benchmark/benchmark.h>

// Outside namespace qf: the program's entry point must be the global main.
BENCHMARK_MAIN();
