// golden_frame_dump: the frame buffer and the DAC of chosen passes of the silent show, as the
// capture program's frames job writes them, for a build that has no capture program (Windows)
// to be held against the golden frames table.
//
//   golden_frame_dump DIR FIRST LAST STEP
// writes DIR/frame-NNNNNN.bin and DIR/dac-NNNNNN.bin after passes FIRST, FIRST+STEP, ... up
// to LAST, prints "pass partIndex" for each, and ends the show after LAST.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/screen.h"
#include "capture/run/silent_show.h"
#include "platform/offline/offline_platform.h"
#include "show/frame_loop.h"

namespace qf {

namespace {
constexpr int USAGE_STATUS = 2;

bool writeFile(const std::string& path, const void* data, std::size_t size) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && ok;
}

std::string numbered(const std::string& dir, const char* stem, int32_t pass) {
    char name[32];
    std::snprintf(name, sizeof name, "/%s-%06d.bin", stem, static_cast<int>(pass));
    return dir + name;
}
}  // namespace

int dumpGoldenFrames(const std::string& dir, int32_t first, int32_t last, int32_t step) {
    bool written = true;
    int status = runSilentShow(DEFAULT_CLOCK_RATE, [&](const PassRecord& p) {
        if (p.pass >= first && (p.pass - first) % step == 0) {
            uint8_t dac[DAC_BYTES];
            copyUploadedDac(dac);
            written = written &&
                      writeFile(numbered(dir, "frame", p.pass), offlineVideoMemory(),
                                FRAME_BUFFER_BYTES) &&
                      writeFile(numbered(dir, "dac", p.pass), dac, DAC_BYTES);
            std::printf("%d %d\n", static_cast<int>(p.pass), p.partIndex);
        }
        return written && p.pass < last;
    });
    if (!written) std::fprintf(stderr, "golden_frame_dump: cannot write into %s\n", dir.c_str());
    return written ? status : 1;
}

}  // namespace qf

int main(int argc, char** argv) {
    if (argc != 5 || std::atoi(argv[4]) <= 0) {
        std::fprintf(stderr, "usage: golden_frame_dump DIR FIRST LAST STEP\n");
        return qf::USAGE_STATUS;
    }
    return qf::dumpGoldenFrames(argv[1], std::atoi(argv[2]), std::atoi(argv[3]),
                                std::atoi(argv[4]));
}
