// screen_image_bench.cpp: the screen scaled to a video frame, the capture's main cost per
// frame (planned once per size, as the capture does).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/screen.h"
#include "platform/common/dac.h"
#include "platform/common/screen_image.h"

namespace qf {

namespace {

void screenImage(benchmark::State& state) {
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    std::vector<uint8_t> pixels(FRAME_BUFFER_BYTES);
    uint8_t dac[DAC_BYTES];
    for (std::size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint8_t>(i * 13 % 252);
    for (int i = 0; i < DAC_BYTES; i++) dac[i] = static_cast<uint8_t>(i & 63);
    ScreenScale plan = planScreenScale(width, height);
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (auto _ : state) {
        renderScreenImage(plan, pixels.data(), dac, rgb.data());
        benchmark::DoNotOptimize(rgb.data());
    }
    state.SetItemsProcessed(state.iterations());  // frames
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rgb.size()));
}
BENCHMARK(screenImage)
    ->Args({1440, 1080})
    ->Args({1920, 1080})
    ->Args({640, 480})
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace qf
