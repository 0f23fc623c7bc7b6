// screen_image_bench.cpp: the screen scaled to a video frame, the capture's main cost per
// frame (planned once per size, as the capture does).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_screen.h"
#include "capture/picture/screen_scale.h"

namespace qf {

namespace {

void screenImage(benchmark::State& state) {
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    BenchScreen screen;
    ScreenScale plan = planScreenScale(width, height);
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (auto _ : state) {
        renderScreenImage(plan, screen.pixels.data(), screen.dac, rgb.data());
        benchmark::DoNotOptimize(rgb.data());
    }
    state.SetItemsProcessed(state.iterations());  // frames
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rgb.size()));
}
BENCHMARK(screenImage)->Apply(videoFrameSizes);

}  // namespace

}  // namespace qf
