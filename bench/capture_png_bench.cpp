// capture_png_bench.cpp: one screen picture of the frames job, written as a file, the way it is
// written now (the 320×200 frame in a palette PNG) and the way it was (the 4:3 screen scaled
// to 640×480 RGB at zlib's default level), on real screens of the show, one of each part.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/screen.h"
#include "capture/io/output_file.h"
#include "capture/picture/png_picture.h"
#include "capture/picture/screen_scale.h"
#include "capture/run/silent_show.h"
#include "platform/common/dac.h"
#include "platform/offline/offline_platform.h"
#include "scenes/parts.h"

namespace qf {

namespace {

struct ShowScreen {
    std::vector<uint8_t> pixels;
    uint8_t dac[DAC_BYTES];
};

// The silent show at its default clock, a screen from the middle of every part.
const std::vector<ShowScreen>& showScreens() {
    static const std::vector<ShowScreen> screens = [] {
        std::vector<ShowScreen> taken;
        runSilentShow(DEFAULT_CLOCK_RATE, [&](const PassRecord& pass) {
            if (pass.pass % 1400 == 700) {
                ShowScreen s{{offlineVideoMemory(), offlineVideoMemory() + FRAME_BUFFER_BYTES}, {}};
                copyUploadedDac(s.dac);
                taken.push_back(std::move(s));
            }
            return taken.size() < PART_COUNT;
        });
        return taken;
    }();
    return screens;
}

struct ScratchFile {
    std::string path;
    ScratchFile()
        : path((std::filesystem::temp_directory_path() /
                ("qf-png-bench-" + std::to_string(getpid()) + ".png"))
                   .string()) {}
    ~ScratchFile() { std::filesystem::remove(path); }
};

void framesScreenPalette(benchmark::State& state) {
    const std::vector<ShowScreen>& screens = showScreens();
    ScratchFile file;
    std::size_t next = 0;
    for (auto _ : state) {
        const ShowScreen& s = screens[next++ % screens.size()];
        uint8_t palette[DAC_BYTES];
        for (int i = 0; i < DAC_BYTES; i++) palette[i] = dacTo8Bit(s.dac[i]);
        std::vector<uint8_t> png =
            pngPalette(SCREEN_WIDTH, SCREEN_HEIGHT, s.pixels.data(), palette, MODE_13H_PIXELS);
        std::string why;
        if (!writeOutputFile(file.path, png.data(), png.size(), why))
            state.SkipWithError(why.c_str());
    }
    state.SetItemsProcessed(state.iterations());  // pictures
}
BENCHMARK(framesScreenPalette)->Unit(benchmark::kMillisecond);

// The picture it replaced: the 4:3 display, twice over.
constexpr int RGB_WIDTH = 2 * DISPLAY_WIDTH;
constexpr int RGB_HEIGHT = 2 * DISPLAY_HEIGHT;

void framesScreenRgb640(benchmark::State& state) {
    const std::vector<ShowScreen>& screens = showScreens();
    ScratchFile file;
    std::size_t next = 0;
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        const ShowScreen& s = screens[next++ % screens.size()];
        renderScreenImage(s.pixels.data(), s.dac, RGB_WIDTH, RGB_HEIGHT, rgb);
        std::vector<uint8_t> png = pngRgb(RGB_WIDTH, RGB_HEIGHT, rgb.data());
        std::string why;
        if (!writeOutputFile(file.path, png.data(), png.size(), why))
            state.SkipWithError(why.c_str());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(framesScreenRgb640)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace qf
