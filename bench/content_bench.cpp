// The precalculation of start-up (precalculate: blocks, tables, blend table, textures, images,
// cube map, tunnel maps), and the cube map alone, with the march on 1, 2 or all cores.
#include <benchmark/benchmark.h>

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "content/cube_map.h"
#include "content/random.h"
#include "content/tables.h"
#include "content/texture_bank.h"
#include "content/textures.h"
#include "platform/offline/offline_platform.h"
#include "show/start_up.h"

namespace qf {

namespace {

void precalculateAgain(int cubeMapThreads) {
    releaseMemoryPlan();
    resetRandom();
    precalculate(cubeMapThreads);
}

// Arg: cube-map threads, 0 = all cores.
void BM_Precalculation(benchmark::State& state) {
    for (auto _ : state) {
        resetOfflinePlatform();  // keeps the console log from growing
        precalculateAgain(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(CubeMap[5][0]);
    }
    releaseMemoryPlan();
}
BENCHMARK(BM_Precalculation)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CubeMap(benchmark::State& state) {
    resetOfflinePlatform();
    precalculate(0);
    // The fields the cube map reads at start-up: heights, grey ground, bowl.
    generateTexture(TEXTURE_HEIGHTS);
    generateTexture(TEXTURE_GREY);
    generateTexture(TEXTURE_BOWL);
    int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        resetOfflinePlatform();
        if (threads == 1)
            buildCubeMapSequential();
        else
            buildCubeMap(threads);
        benchmark::DoNotOptimize(CubeMap[5][0]);
    }
    releaseMemoryPlan();
}
BENCHMARK(BM_CubeMap)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace qf
