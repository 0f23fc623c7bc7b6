// capture_screen_yuv_bench.cpp: the screen made into a lossy video's frame, the capture's
// main cost per frame before the encoder (planned once per size, as the capture does).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_screen.h"
#include "capture/picture/screen_yuv.h"

namespace qf {

namespace {

// The same screens as a video encoder's yuv420p frame, in whole numbers; the palette changes
// every frame here (the worst case: its 256 colours converted again each time).
void screenYuv(benchmark::State& state) {
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    BenchScreen screen;
    YuvScale plan = planYuvScale(width, height);
    std::vector<uint8_t> frame(yuvFrameBytes(width, height));
    clearYuvFrame(plan, frame.data());
    uint8_t flip = 0;
    for (auto _ : state) {
        screen.dac[0] = flip ^= 1;
        renderScreenYuv(plan, screen.pixels.data(), screen.dac, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations());  // frames
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()));
}
BENCHMARK(screenYuv)->Apply(videoFrameSizes);

}  // namespace

}  // namespace qf
