// One pass of renderPart in each part: background, object and overlay of one phase.
// Run: quarterframe-bench --benchmark_filter=RenderPart (median of the repetitions, one core).
#include <benchmark/benchmark.h>

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "base/phase.h"
#include "content/mesh.h"
#include "content/random.h"
#include "content/tables.h"
#include "scenes/background.h"
#include "scenes/map_tracers.h"
#include "scenes/object_pipeline.h"
#include "scenes/part_recipes.h"
#include "scenes/parts.h"
#include "scenes/plane_tracers.h"
#include "scenes/render_part.h"
#include "scenes/scene_meshes.h"
#include "scenes/view_rays.h"
#include "show/start_up.h"

namespace qf {

namespace {

// The start-up blocks and tables; the pictures are noise, as the cost does not depend on them.
void prepareShowMemory() {
    static bool ready = false;
    if (ready) return;
    precalculateTables();
    for (std::size_t i = 0; i < TEXTURE_BANK_BYTES; i++)
        TextureBank[i] = static_cast<uint8_t>(nextRandom() % CUBE_COLOURS);
    for (std::size_t i = 0; i < 6 * IMAGE_BYTES; i++)
        ImageBank[i] = static_cast<uint8_t>(nextRandom() % CUBE_COLOURS);
    fillTunnelMaps();
    ready = true;
}

// A moment of each part with its object and overlay: partTick, musicRow, positionInPart.
struct Moment {
    uint16_t partTick;
    int32_t musicRow, positionInPart;
};
constexpr Moment MOMENTS[PART_COUNT] = {
    {352, 32, 1}, {600, 16, 1}, {400, 16, 1}, {400, 16, 1},
    {400, 16, 1}, {400, 16, 1}, {512, 0, 2},  {1300, 16, 4},
};

void RenderPart(benchmark::State& state) {
    prepareShowMemory();
    const int part = static_cast<int>(state.range(0));
    const Moment m = MOMENTS[part];
    resetMesh();
    resetScenes();
    int32_t frames = 0;
    uint16_t tick = m.partTick;
    for (auto _ : state) {
        renderPart(tick++, static_cast<int16_t>(part), m.musicRow, m.positionInPart,
                   phaseOf(++frames));
        benchmark::DoNotOptimize(frameBuffer[0]);
        benchmark::ClobberMemory();
    }
}

// Frames of a part's background through `trace`.
void traceFrames(benchmark::State& state, BackgroundTracer trace) {
    prepareShowMemory();
    const int part = static_cast<int>(state.range(0));
    const Moment m = MOMENTS[part];
    const PartRecipe& recipe = partRecipe(static_cast<int16_t>(part));
    int32_t frames = 0;
    uint16_t tick = m.partTick;
    for (auto _ : state) {
        Phase phase = phaseOf(++frames);
        int16_t t = static_cast<int16_t>(tick++);
        setRenderPhase(phase);
        trace(aimViewRays(phase, recipe.view(t)), phase, t, renderTarget);
        benchmark::ClobberMemory();
    }
}

// The per-cell stage alone, the hot path of every pass: eight cells at a time where the
// processor has AVX2.
void TraceBackground(benchmark::State& state) {
    traceFrames(state, partRecipe(static_cast<int16_t>(state.range(0))).background);
}

// The same cell by cell, as everywhere without AVX2.
constexpr BackgroundTracer CELL_LOOPS[PART_COUNT] = {
    traceBackgroundWith<traceWarpedPlane>,   traceBackgroundWith<traceSideWalls>,
    traceBackgroundWith<traceInvertedBox>,   traceBackgroundWith<traceSquareTunnel>,
    traceBackgroundWith<traceCrossedPlanes>, traceBackgroundWith<traceCircularTunnel>,
    traceBackgroundWith<traceCubeMap>,       traceBackgroundWith<traceFloorOverSky>,
};
void TraceCellByCell(benchmark::State& state) { traceFrames(state, CELL_LOOPS[state.range(0)]); }

// The lit torus of part 5 without its background: transform, sort, shade (the fillers apart).
void SortedTorus(benchmark::State& state) {
    prepareShowMemory();
    buildTorusMesh();
    uint16_t tick = 400;
    for (auto _ : state) {
        ViewAngles object = objectViewAngles(static_cast<int16_t>(tick++));
        transformMesh(object.tilt, object.turn, false, 16);
        drawSortedFaces();
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(SortedTorus)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK(TraceBackground)
    ->DenseRange(0, PART_COUNT - 1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

BENCHMARK(TraceCellByCell)
    ->DenseRange(0, PART_COUNT - 1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

BENCHMARK(RenderPart)
    ->DenseRange(0, PART_COUNT - 1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
    });

}  // namespace qf
