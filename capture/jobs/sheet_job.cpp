// sheet FILE.png: one screen of each of the eight parts, four by two, each at a moment where
// the part's object and overlay show.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/phase.h"
#include "base/screen.h"
#include "capture/cli/capture_output.h"
#include "capture/io/capture_signals.h"
#include "capture/io/output_file.h"
#include "capture/jobs/job_entries.h"
#include "capture/picture/png_picture.h"
#include "capture/picture/screen_scale.h"
#include "capture/run/silent_show.h"
#include "platform/offline/offline_platform.h"
#include "scenes/parts.h"

namespace qf {

namespace {

constexpr int TILE_WIDTH = DISPLAY_WIDTH;  // one 4:3 screen
constexpr int TILE_HEIGHT = DISPLAY_HEIGHT;
constexpr int SHEET_COLUMNS = 4;
constexpr int SHEET_ROWS = 2;
constexpr int SHEET_WIDTH = TILE_WIDTH * SHEET_COLUMNS;
constexpr int SHEET_HEIGHT = TILE_HEIGHT * SHEET_ROWS;

// musicTime (position·64 + row) of each part's moment: past the fade from white, the cloud
// near its largest with the first credit name, the first title picture, the torus, the table
// and the greeted groups.
constexpr uint16_t MOMENTS[PART_COUNT] = {
    1 * 64 + 32,  5 * 64 + 16,  11 * 64 + 16, 15 * 64 + 16,
    19 * 64 + 16, 23 * 64 + 16, 28 * 64 + 0,  39 * 64 + 16,
};

std::string sheetAbout() {
    char about[512];
    std::snprintf(about, sizeof about,
                  "usage: quarterframe-capture sheet [OPTIONS] FILE.png\n"
                  "Runs the silent show on the virtual clock of 'frames' and writes one screen of\n"
                  "each part, four by two (%dx%d), each where its object and overlay show.\n",
                  SHEET_WIDTH, SHEET_HEIGHT);
    return about;
}

class SheetOutput : public CaptureOutput {
public:
    explicit SheetOutput(const CaptureOptions& options)
        : options_(options), sheet_(static_cast<std::size_t>(SHEET_WIDTH) * SHEET_HEIGHT * 3, 0) {}

    bool open(const ChapterMarks&, std::string&) override { return true; }
    CaptureResult run(const CaptureRunSettings&, SoundLevels&) override;
    bool finish(const CaptureResult&, bool, std::string&) override { return true; }
    bool keep(Keep what, std::string& why) override {
        if (what != Keep::WHOLE) return true;
        std::vector<uint8_t> png = pngRgb(SHEET_WIDTH, SHEET_HEIGHT, sheet_.data());
        return writeOutputFile(options_.output, png.data(), png.size(), why);
    }
    std::string interruptedNote(bool) const override { return "interrupted; nothing was written"; }
    uint64_t bytes() const override { return fileBytes(options_.output); }

private:
    void takeTile(int part);

    const CaptureOptions& options_;
    std::vector<uint8_t> sheet_, tile_;
};

void SheetOutput::takeTile(int part) {
    uint8_t dac[DAC_BYTES];
    copyUploadedDac(dac);
    renderScreenImage(offlineVideoMemory(), dac, TILE_WIDTH, TILE_HEIGHT, tile_);
    int left = (part % SHEET_COLUMNS) * TILE_WIDTH, top = (part / SHEET_COLUMNS) * TILE_HEIGHT;
    for (int y = 0; y < TILE_HEIGHT; y++)
        std::memcpy(&sheet_[(static_cast<std::size_t>(top + y) * SHEET_WIDTH + left) * 3],
                    &tile_[static_cast<std::size_t>(y) * TILE_WIDTH * 3], TILE_WIDTH * 3);
}

CaptureResult SheetOutput::run(const CaptureRunSettings&, SoundLevels&) {
    int part = 0, passesAtMoment = 0;
    bool stopped = false;
    int status = runSilentShow(DEFAULT_CLOCK_RATE, [&](const PassRecord& pass) {
        if ((stopped = captureStopSignal() != 0)) return false;
        if (pass.partIndex != part || pass.musicTime < MOMENTS[part]) return true;
        if (++passesAtMoment < PHASE_COUNT) return true;  // the moment whole on the screen
        takeTile(part);
        passesAtMoment = 0;
        return ++part < PART_COUNT;
    });
    CaptureResult result;
    result.frames = part;
    if (stopped) {
        result.end = CaptureEnd::INTERRUPTED;
    } else if (status != 0 || part < PART_COUNT) {
        result.end = CaptureEnd::SHOW_FAILED;
        result.why = "it ended before part " + std::to_string(part);
    }
    return result;
}

}  // namespace

CaptureJob sheetJob() {
    return {"sheet",
            CaptureKind::SHEET,
            "FILE.png",
            "one screen of each part",
            sheetAbout,
            makeCaptureOutput<SheetOutput>,
            "the sheet is a file: name one, not '-'",
            "parts"};
}

}  // namespace qf
