// The S3M file the player is handed (playModule: writeS3m of the loaded image's description)
// for any loaded image. A written file must say what the module says: every parapointer lands
// inside it on a block holding that instrument's header, pattern or sample bytes, and the
// player must accept it.
#include <algorithm>
#include <cstring>

#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/module_loading.h"
#include "music/module_s3m.h"
#include "music/s3m/s3m_module.h"
#include "music/sound_mixer.h"

namespace qf {

namespace {
// Where the writer's S3M layout puts things (Scream Tracker 3's file format).
constexpr std::size_t HEADER_BYTES = 0x60, INSTRUMENT_HEADER_BYTES = 0x50, PARAGRAPH = 16;
constexpr std::size_t ORDER_COUNT_AT = 0x20, INSTRUMENT_COUNT_AT = 0x22, PATTERN_COUNT_AT = 0x24;
constexpr uint8_t SIGNED_TO_UNSIGNED = 0x80, SAMPLE_LOOPS = 1;

// A little-endian view of the written file. It holds a reference, so the bytes must outlive it,
// and a read past the end fails a check instead of touching memory outside.
struct File {
    const std::vector<uint8_t>& bytes;
    uint32_t u16(std::size_t at) const {
        FUZZ_CHECK(at + 2 <= bytes.size());
        return bytes[at] | bytes[at + 1] << 8;
    }
    uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
    bool has(std::size_t at, std::size_t count) const {
        // Subtracting only after at is known to be in range keeps a huge count from overflowing
        // the sum at + count.
        return at <= bytes.size() && count <= bytes.size() - at;
    }
    bool text(std::size_t at, const char* magic) const {
        return has(at, 4) && std::memcmp(bytes.data() + at, magic, 4) == 0;
    }
};

void checkInstrument(const File& f, std::size_t at, const S3mInstrument& ins) {
    FUZZ_CHECK(f.has(at, INSTRUMENT_HEADER_BYTES) && f.text(at + 0x4C, "SCRS"));
    // An instrument without a sample needs only a complete header with its magic; its length and
    // sample pointer are not looked at.
    if (ins.sample.empty()) return;
    uint32_t length = f.u32(at + 0x10);
    FUZZ_CHECK(f.bytes[at] == 1 && length == ins.sample.size());
    // The sample's paragraph number has 24 bits, with the high byte stored ahead of the low word:
    // high 1 and low 0x0002 give 0x10002 · 16 = byte 0x100020.
    std::size_t sampleAt = (std::size_t(f.bytes[at + 0x0D]) << 16 | f.u16(at + 0x0E)) * PARAGRAPH;
    FUZZ_CHECK(f.has(sampleAt, length));
    // The file holds unsigned samples and the module signed ones, so flipping the top bit must
    // match them: 0x80 in the file stands for 0.
    for (std::size_t i = 0; i < length; i++)
        FUZZ_CHECK((f.bytes[sampleAt + i] ^ SIGNED_TO_UNSIGNED) == ins.sample[i]);
    // The loop end is exclusive, so it may equal the length, but the loop must hold at least one
    // byte.
    if (f.bytes[at + 0x1F] & SAMPLE_LOOPS)
        FUZZ_CHECK(f.u32(at + 0x14) < f.u32(at + 0x18) && f.u32(at + 0x18) <= length);
}

void checkWritten(const std::vector<uint8_t>& bytes, const S3mModule& module) {
    File f{bytes};
    FUZZ_CHECK(bytes.size() % PARAGRAPH == 0 && f.has(0, HEADER_BYTES) && f.text(0x2C, "SCRM"));
    // The order list is padded to an even count, so 5 orders are written as 6; the pointer tables
    // start after the padded list.
    std::size_t orders = f.u16(ORDER_COUNT_AT);
    FUZZ_CHECK(orders % 2 == 0 && orders >= module.orders.size() &&
               orders <= module.orders.size() + 1);
    FUZZ_CHECK(
        std::equal(module.orders.begin(), module.orders.end(), bytes.begin() + HEADER_BYTES));
    FUZZ_CHECK(f.u16(INSTRUMENT_COUNT_AT) == module.instruments.size());
    FUZZ_CHECK(f.u16(PATTERN_COUNT_AT) == module.patterns.size());
    std::size_t instrumentPointers = HEADER_BYTES + orders;
    // Both tables hold 16-bit paragraph numbers. With 6 written orders and 3 instruments, the
    // instrument pointers start at 0x66 and the pattern pointers at 0x6C.
    std::size_t patternPointers = instrumentPointers + 2 * module.instruments.size();
    for (std::size_t i = 0; i < module.instruments.size(); i++)
        checkInstrument(f, f.u16(instrumentPointers + 2 * i) * PARAGRAPH, module.instruments[i]);
    for (std::size_t p = 0; p < module.patterns.size(); p++) {
        const std::vector<uint8_t>& packed = module.patterns[p];
        std::size_t at = f.u16(patternPointers + 2 * p) * PARAGRAPH;
        // A pattern without packed data has no block, which the file marks with pointer 0.
        if (packed.empty()) {
            FUZZ_CHECK(at == 0);
            continue;
        }
        // The block's length word counts its own two bytes, so 30 packed bytes are stored with
        // length 32.
        FUZZ_CHECK(at >= HEADER_BYTES && f.u16(at) == packed.size() + 2);
        FUZZ_CHECK(f.has(at + 2, packed.size()));
        FUZZ_CHECK(std::equal(packed.begin(), packed.end(), bytes.begin() + at + 2));
    }
}
}  // namespace

int fuzzS3mWriter(const uint8_t* data, std::size_t size) {
    ModuleImage image;
    if (loadFuzzedImage(image, data, size)) {
        S3mModule module = describeLoadedModule(image);
        std::vector<uint8_t> file = writeS3m(module);
        // The writer may return no file for a loaded image; then there is nothing to compare or
        // play.
        if (!file.empty()) {
            checkWritten(file, module);
            FUZZ_CHECK(mixerStartModule(file) == SOUND_OK);
            mixerStopModule();
        }
        freeModuleImage(&image);
    }
    resetSoundState();
    return 0;
}

}  // namespace qf
