// bench_main.cpp: the one main of quarterframe-bench; every bench/*.cpp only registers.
#include <benchmark/benchmark.h>

namespace qf {

BENCHMARK_MAIN();

}  // namespace qf
