// The content job: the show's start-up on the offline platform, then every precalculated table,
// texture and image written out raw (little-endian), with PNG previews for people to look at.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "TABLE_TEXTURE.h"
#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "capture/cli/capture_output.h"
#include "capture/io/output_file.h"
#include "capture/jobs/folder_output.h"
#include "capture/jobs/job_entries.h"
#include "capture/picture/png_picture.h"
#include "content/random.h"
#include "content/table_texture.h"
#include "content/tables.h"
#include "display/palette.h"
#include "platform/offline/offline_platform.h"
#include "show/run_program.h"

namespace qf {

namespace {

// Runs the program's start-up on the offline platform and dumps the tables, textures and images it
// leaves in memory into one folder. runContentJob rejects standard output and calls dumpContent,
// which runs the program first, then sends each buffer through Writer and finally commits or
// abandons the folder. Writer remembers the first failure and skips what follows, so the outcome
// is judged once, after the last write.
constexpr std::string_view SWITCH_LINE = "nosound\n";

constexpr const char* ABOUT =
    "usage: quarterframe-capture content [OPTIONS] DIR\n"
    "Runs the show's start-up without a window or sound and writes its precalculated\n"
    "content into DIR (created if missing), raw and little-endian:\n"
    "  sin-table.bin cos-table.bin        256 signed bytes each\n"
    "  reciprocal-table.bin               512 int32\n"
    "  perspective-table.bin              320 int32\n"
    "  tunnel-angle-map.bin tunnel-distance-map.bin   128x128 bytes each\n"
    "  blend-table.bin                    268 rows of 256 bytes\n"
    "  palette.bin                        256 x (red, green, blue), 8 bits each\n"
    "  texture-bank.bin                   four 128x128 textures\n"
    "  texture-a.bin texture-b.bin        128x128 bytes each\n"
    "  image-bank.bin                     six cube-map faces, image A, image B, font\n"
    "  rng.txt        the random generator's state and draws after start-up\n"
    "  progress.txt   the exact bytes the precalculation printed\n"
    "and PNG previews: texture-0..3.png, cube-face-0..5.png, image-a.png,\n"
    "image-b.png, font.png, table-texture.png.\n";

class ContentOutput : public FolderOutput {
public:
    // The names are fixed: nothing of an older run is left over to remove.
    explicit ContentOutput(const CaptureOptions& options) : FolderOutput(options, nullptr) {}

    CaptureResult run(const CaptureRunSettings&, SoundLevels&) override;
    bool finish(const CaptureResult& result, bool, std::string& why) override {
        why = result.why;
        return result.end != CaptureEnd::SINK_FAILED;
    }

private:
    bool file(const std::string& name, const void* data, std::size_t bytes) {
        return failure_.empty() && write(name, data, bytes, failure_);
    }
    bool text(const char* name, const std::string& s) { return file(name, s.data(), s.size()); }
    // Tables of int32 in the file's fixed byte order, whatever the host's.
    bool int32s(const char* name, const int32_t* values, std::size_t count) {
        std::vector<uint8_t> bytes(4 * count);
        for (std::size_t i = 0; i < count; i++)
            for (int b = 0; b < 4; b++)
                bytes[4 * i + b] = uint8_t(static_cast<uint32_t>(values[i]) >> (8 * b));
        return file(name, bytes.data(), bytes.size());
    }
    bool png(const std::string& name, int width, int height, const uint8_t* pixels) {
        std::vector<uint8_t> bytes = pngIndexed(width, height, pixels, Palette);
        return file(name, bytes.data(), bytes.size());
    }
    void writeAll();

    std::string failure_;
};

void ContentOutput::writeAll() {
    std::string progress = offlineConsoleLog();
    if (progress.rfind(SWITCH_LINE, 0) == 0) progress.erase(0, SWITCH_LINE.size());
    std::string rng =
        std::to_string(randomState()) + " " + std::to_string(randomDrawCount()) + "\n";
    file("sin-table.bin", SinTable, sizeof SinTable);
    file("cos-table.bin", CosTable, sizeof CosTable);
    int32s("reciprocal-table.bin", ReciprocalTable, RECIPROCAL_TABLE_SIZE);
    int32s("perspective-table.bin", PerspectiveTable, PERSPECTIVE_TABLE_SIZE);
    file("tunnel-angle-map.bin", TunnelAngleMap, TEXTURE_BYTES);
    file("tunnel-distance-map.bin", TunnelDistanceMap, TEXTURE_BYTES);
    file("blend-table.bin", BlendTable, BLEND_TABLE_BYTES);
    file("palette.bin", Palette, PALETTE_BYTES);
    file("texture-bank.bin", TextureBank, TEXTURE_BANK_BYTES);
    file("texture-a.bin", textureA, TEXTURE_BYTES);
    file("texture-b.bin", textureB, TEXTURE_BYTES);
    file("image-bank.bin", ImageBank, IMAGE_BANK_BYTES);
    text("rng.txt", rng);
    text("progress.txt", progress);
    for (int k = 0; k < 4; k++)
        png("texture-" + std::to_string(k) + ".png", TEXTURE_SIZE, TEXTURE_SIZE,
            TextureBank + k * TEXTURE_BYTES);
    for (int f = 0; f < CUBE_MAP_FACES; f++)
        png("cube-face-" + std::to_string(f) + ".png", TEXTURE_SIZE, TEXTURE_SIZE, CubeMap[f]);
    png("image-a.png", IMAGE_WIDTH, IMAGE_HEIGHT, imageA);
    png("image-b.png", IMAGE_WIDTH, IMAGE_HEIGHT, imageB);
    png("font.png", IMAGE_WIDTH, IMAGE_HEIGHT, fontImage);
    png("table-texture.png", TABLE_TEXTURE_WIDTH, TABLE_TEXTURE_HEIGHT, TABLE_TEXTURE);
}

CaptureResult ContentOutput::run(const CaptureRunSettings&, SoundLevels&) {
    // The whole start-up on the offline platform; a key waiting from the start ends the frame
    // loop before its first pass, so every buffer holds exactly what start-up left in it.
    CaptureResult result;
    resetOfflinePlatform();
    offlineScript().keyWaiting = [] { return true; };
    if (int status = runProgram({"quarterframe", "-nosound"}); status != 0) {
        result.end = CaptureEnd::SHOW_FAILED;
        result.why = "the start-up ended with status " + std::to_string(status);
        return result;
    }
    writeAll();
    result.frames = files_;
    if (!failure_.empty()) {
        result.end = CaptureEnd::SINK_FAILED;
        result.why = failure_;
    }
    return result;
}

std::string about() { return ABOUT; }

}  // namespace

CaptureJob contentJob() {
    return {"content",
            CaptureKind::CONTENT,
            "DIR",
            "the precalculated tables, textures and images",
            about,
            makeCaptureOutput<ContentOutput>,
            "the content is files: name a directory, not '-'",
            "files"};
}

}  // namespace qf
