// screenshot_bench.cpp: Print Screen's work on the window's thread, which shows no frame
// meanwhile: the picture scaled to 1600×1200, then the PNG. The bench screen changes colour at
// every pixel, far harder to compress than a frame of the show.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_screen.h"
#include "platform/common/png/png_encoder.h"
#include "platform/common/screenshot.h"

namespace qf {

namespace {

void screenshotPicture(benchmark::State& state) {
    BenchScreen screen;
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        renderScreenshot(screen.pixels.data(), screen.dac, rgb);
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(screenshotPicture)->Unit(benchmark::kMillisecond);

void screenshotPng(benchmark::State& state) {
    BenchScreen screen;
    std::vector<uint8_t> rgb;
    renderScreenshot(screen.pixels.data(), screen.dac, rgb);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> png =
            encodePng(SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT, PNG_RGB, rgb.data(), PNG_LEVEL_FAST);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(screenshotPng)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace qf
