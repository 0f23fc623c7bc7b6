// bench_screen.h: the screen the picture benchmarks scale, every colour in use and a DAC of
// full ramps, so no shortcut for a plain picture can flatter a figure.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/screen.h"
#include "platform/common/dac.h"

namespace qf {

struct BenchScreen {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(FRAME_BUFFER_BYTES);
    uint8_t dac[DAC_BYTES];
    BenchScreen() {
        for (std::size_t i = 0; i < pixels.size(); i++)
            pixels[i] = static_cast<uint8_t>(i * 13 % 252);
        for (int i = 0; i < DAC_BYTES; i++) dac[i] = static_cast<uint8_t>(i & 63);
    }
};

// The frame sizes the scalers are timed at: the capture's default, full HD, the smallest and
// the upload size.
inline void videoFrameSizes(benchmark::internal::Benchmark* b) {
    b->Args({1440, 1080})->Args({1920, 1080})->Args({640, 480})->Args({3840, 2160});
    b->Unit(benchmark::kMillisecond);
}

}  // namespace qf
