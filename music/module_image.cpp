// The embedded module image: its layout checked, its pointers resolved, its samples decoded.
#include "music/module_image.h"

#include "MODULE_IMAGE.h"
#include "music/sound_errors.h"

namespace qf {

namespace {
// Turns a packed module image into one the player can use, working inside the image's own bytes.
// checkModuleImageLayout first walks all the parts against the real size; loadModuleImage then
// repeats the same walk without bounds checks, resolving pointers, decoding samples and
// registering them with the sound device. The two walks must step over the parts in the same order
// and by the same sizes. The resolved pointers point into the byte vector, so it must not be
// resized while the image is loaded.
ModuleImage embedded;

// The cursor over an image whose counts come from inside it: every step is checked against
// the real size first, so a damaged image is refused instead of read past its end.
struct LayoutWalk {
    std::size_t size;
    std::size_t cursor = MODULE_HEADER_BYTES;
    bool take(std::size_t bytes) {
        // The cursor never passes size, so the subtraction cannot wrap, provided size covers the
        // header the cursor starts behind; the caller checks that first.
        if (bytes > size - cursor) return false;
        cursor += bytes;
        return true;
    }
};

// The layout check and the loader both ask this, so they agree on which instruments take up sample
// bytes: a flag other than 1 or a zero length takes none.
bool sampleIsStored(const uint8_t* record, uint8_t flag) {
    return flag == INSTRUMENT_STORED && readLe16(record + INSTRUMENT_LENGTH) != 0;
}

// Each byte is a difference from the one before, summed modulo 256: 5, 3, 254 becomes 5, 8, 6. A
// second pass over the same bytes would garble them, so an image may be loaded only once from its
// stored state.
void decodeDelta(uint8_t* sample, std::size_t length) {
    uint8_t sum = 0;
    for (std::size_t i = 0; i < length; i++) {
        sum = static_cast<uint8_t>(sum + sample[i]);
        sample[i] = sum;
    }
}
}  // namespace

ModuleLayout checkModuleImageLayout(const uint8_t* bytes, std::size_t size) {
    if (size < MODULE_HEADER_BYTES) return {SOUND_ERROR_IMAGE_HEADER, 0};
    int orderCount = readLe16(bytes + MODULE_ORDER_COUNT);
    int instrumentCount = readLe16(bytes + MODULE_INSTRUMENT_COUNT);
    int patternCount = readLe16(bytes + MODULE_PATTERN_COUNT);
    if (readLe16(bytes + MODULE_CHANNEL_COUNT) > MODULE_PANNING_CHANNELS)
        return {SOUND_ERROR_IMAGE_CHANNELS, 0};

    LayoutWalk walk{size};
    if (!walk.take(orderCount)) return {SOUND_ERROR_IMAGE_ORDERS, 0};
    std::size_t instruments = walk.cursor;
    if (!walk.take(INSTRUMENT_RECORD_BYTES * instrumentCount))
        return {SOUND_ERROR_IMAGE_INSTRUMENTS, 0};
    for (int p = 0; p < patternCount; p++) {
        if (size - walk.cursor < PATTERN_LENGTH_BYTES) return {SOUND_ERROR_IMAGE_PATTERNS, 0};
        uint16_t length = readLe16(bytes + walk.cursor);
        // The length counts its own two bytes, so anything below 2 is malformed. A length of 2 is
        // a pattern without rows and advances the cursor by 4 with the filler.
        if (length < PATTERN_LENGTH_BYTES) return {SOUND_ERROR_IMAGE_PATTERN_LENGTH, 0};
        if (!walk.take(length + PATTERN_FILLER_BYTES)) return {SOUND_ERROR_IMAGE_PATTERNS, 0};
    }
    // The flags are only located after the last pattern, and they must fit as a whole before the
    // sample loop reads them.
    std::size_t flags = walk.cursor;
    if (!walk.take(instrumentCount)) return {SOUND_ERROR_IMAGE_FLAGS, 0};
    for (int i = 0; i < instrumentCount; i++) {
        const uint8_t* record = bytes + instruments + INSTRUMENT_RECORD_BYTES * i;
        if (sampleIsStored(record, bytes[flags + i]) &&
            !walk.take(readLe16(record + INSTRUMENT_LENGTH)))
            return {SOUND_ERROR_IMAGE_SAMPLES, 0};
    }
    // Bytes left over after the last sample are accepted; end tells the caller where the contents
    // stop.
    return {SOUND_OK, walk.cursor};
}

std::span<const uint8_t> embeddedModuleBytes() { return {MODULE_IMAGE, MODULE_IMAGE_SIZE}; }

ModuleImage* embeddedModuleImage() {
    // Overwriting the old state releases neither its pattern table nor its handles, so a loaded
    // image goes through freeModuleImage first.
    embedded = ModuleImage{};
    embedded.bytes.assign(MODULE_IMAGE, MODULE_IMAGE + MODULE_IMAGE_SIZE);
    return &embedded;
}

ModuleImage* loadModuleImage(ModuleImage* image) {
    // The pointers below are only formed once the whole layout is known to fit.
    checkSound(checkModuleImageLayout(image->bytes.data(), image->bytes.size()).error);
    uint8_t* base = image->bytes.data();
    int orderCount = image->header16(MODULE_ORDER_COUNT);
    int instrumentCount = image->header16(MODULE_INSTRUMENT_COUNT);
    int patternCount = image->header16(MODULE_PATTERN_COUNT);

    uint8_t* cursor = base + MODULE_HEADER_BYTES;
    image->orders = cursor;
    cursor += orderCount;
    image->instruments = cursor;
    cursor += INSTRUMENT_RECORD_BYTES * instrumentCount;

    void* table = nullptr;
    // The pointer table lives outside the image, so it needs its own release in freeModuleImage.
    checkSound(soundAlloc(sizeof(uint8_t*) * patternCount, &table));
    image->patterns = static_cast<uint8_t**>(table);
    for (int p = 0; p < patternCount; p++) {
        image->patterns[p] = cursor;
        cursor += readLe16(cursor) + PATTERN_FILLER_BYTES;
    }

    image->instrumentUsed = cursor;
    cursor += instrumentCount;
    image->samples.assign(instrumentCount, nullptr);
    for (int i = 0; i < instrumentCount; i++) {
        uint8_t* record = image->instrument(i);
        uint16_t handle = 0;
        if (sampleIsStored(record, image->instrumentUsed[i])) {
            uint16_t length = readLe16(record + INSTRUMENT_LENGTH);
            image->samples[i] = cursor;
            cursor += length;
            decodeDelta(image->samples[i], length);
            // 0: the sample stays in the image for the whole run, the device need not copy it.
            checkSound(addInstrument(
                image->samples[i], SAMPLE_TYPE_8BIT, length,
                readLe16(record + INSTRUMENT_LOOP_START), readLe16(record + INSTRUMENT_LOOP_END),
                record[INSTRUMENT_VOLUME], record[INSTRUMENT_LOOPING], 0, &handle));
        }
        // Written for instruments without a sample too: the 0 replaces whatever the stored record
        // held, so freeModuleImage does not remove a handle that was never registered.
        writeLe16(record + INSTRUMENT_HANDLE, handle);
    }
    return image;
}

void freeModuleImage(ModuleImage* image) {
    checkSound(soundFree(image->patterns));
    image->patterns = nullptr;
    // The handles are read back from the records, so the image's bytes must still be in place
    // here.
    int instrumentCount = image->header16(MODULE_INSTRUMENT_COUNT);
    for (int i = 0; i < instrumentCount; i++) {
        uint16_t handle = readLe16(image->instrument(i) + INSTRUMENT_HANDLE);
        if (handle != 0) checkSound(removeInstrument(handle));
    }
}

void resetModuleImage() { embedded = ModuleImage{}; }

}  // namespace qf
