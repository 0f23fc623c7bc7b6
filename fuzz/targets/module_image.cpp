// loadModuleImage and freeModuleImage on any bytes: the image is either refused with the sound
// system's error, or every pointer the loader resolved lies inside it and every stored sample
// is registered with the device as it lies in the image.
#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/module_loading.h"
#include "music/sound_instruments.h"

namespace qf {

namespace {
// Loads arbitrary bytes as a module and compares what the loader left behind with the image it
// came from. loadFuzzedImage deals with refused input; for an accepted one checkLoaded tests the
// resolved pointers and registered samples, and then the release must leave nothing held.
// checkLoaded has to run before freeModuleImage, which drops the pattern table and the handles.
bool inside(const ModuleImage& image, const uint8_t* start, std::size_t bytes) {
    const uint8_t* base = image.bytes.data();
    // The upper bound on start is tested before the subtraction, because a negative difference
    // would become a huge unsigned number and pass. In a 200-byte image, 10 bytes at offset 190
    // fit and 11 do not.
    return start >= base && start <= base + image.bytes.size() &&
           bytes <= static_cast<std::size_t>(base + image.bytes.size() - start);
}

void checkLoaded(const ModuleImage& image) {
    // The layout can be walked again after loading, since the loader changes only sample bytes and
    // handle fields, and the walk reads neither.
    ModuleLayout layout = checkModuleImageLayout(image.bytes.data(), image.bytes.size());
    FUZZ_CHECK(layout.error == SOUND_OK && layout.end <= image.bytes.size());
    FUZZ_CHECK(inside(image, image.orders, image.header16(MODULE_ORDER_COUNT)));
    int instrumentCount = image.header16(MODULE_INSTRUMENT_COUNT);
    FUZZ_CHECK(inside(image, image.instruments, INSTRUMENT_RECORD_BYTES * instrumentCount));
    FUZZ_CHECK(inside(image, image.instrumentUsed, instrumentCount));
    for (int p = 0; p < image.header16(MODULE_PATTERN_COUNT); p++) {
        // The length field itself must lie inside before the next check reads it.
        FUZZ_CHECK(inside(image, image.patterns[p], PATTERN_LENGTH_BYTES));
        FUZZ_CHECK(
            inside(image, image.patterns[p], readLe16(image.patterns[p]) + PATTERN_FILLER_BYTES));
    }
    FUZZ_CHECK(image.samples.size() == std::size_t(instrumentCount));
    int stored = 0;
    for (int i = 0; i < instrumentCount; i++) {
        const uint8_t* record = image.instrument(i);
        uint16_t handle = readLe16(record + INSTRUMENT_HANDLE);
        const RegisteredInstrument* registered = registeredInstrument(handle);
        if (!image.samples[i]) {
            FUZZ_CHECK(handle == 0);
            continue;
        }
        stored++;
        uint16_t length = readLe16(record + INSTRUMENT_LENGTH);
        FUZZ_CHECK(inside(image, image.samples[i], length));
        FUZZ_CHECK(registered && registered->sample == image.samples[i] &&
                   registered->length == length);
    }
    // Equal totals rule out a device registration that belongs to no instrument record.
    FUZZ_CHECK(soundSystemStatus().instruments == stored);
}
}  // namespace

int fuzzModuleImage(const uint8_t* data, std::size_t size) {
    ModuleImage image;
    if (loadFuzzedImage(image, data, size)) {
        checkLoaded(image);
        freeModuleImage(&image);
        checkNothingHeld();
    }
    resetSoundState();
    return 0;
}

}  // namespace qf
