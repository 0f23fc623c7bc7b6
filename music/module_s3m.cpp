// A loaded module image described as an S3M module for the player.
#include "music/module_s3m.h"

#include <cstring>

#include "music/module_image.h"
#include "music/sound_instruments.h"

namespace qf {

namespace {
// A zero-terminated text field of at most `bytes` bytes.
std::string textField(const uint8_t* field, std::size_t bytes) {
    const void* end = std::memchr(field, 0, bytes);
    std::size_t length = end ? static_cast<const uint8_t*>(end) - field : bytes;
    return std::string(reinterpret_cast<const char*>(field), length);
}

// samples: the instrument's sample as registered with the device, or none.
S3mInstrument describeInstrument(const uint8_t* record, bool samples) {
    S3mInstrument instrument;
    instrument.fileName = textField(record + INSTRUMENT_FILE_NAME, INSTRUMENT_FILE_NAME_BYTES);
    instrument.name = textField(record + INSTRUMENT_NAME, INSTRUMENT_NAME_BYTES);
    instrument.volume = record[INSTRUMENT_VOLUME];
    instrument.c2Rate = readLe32(record + INSTRUMENT_C2_RATE);
    // Only what was registered with the device plays: an instrument without a handle is silent.
    const RegisteredInstrument* sample =
        samples ? registeredInstrument(readLe16(record + INSTRUMENT_HANDLE)) : nullptr;
    if (sample) {
        instrument.sample.assign(sample->sample, sample->sample + sample->length);
        instrument.looping = sample->looping;
        instrument.loopStart = sample->loopStart;
        instrument.loopEnd = sample->loopEnd;
    }
    return instrument;
}

// Where an image's parts lie in its bytes.
struct ModuleParts {
    const uint8_t* header;
    const uint8_t* orders;
    const uint8_t* instruments;  // the first 64-byte record
    std::vector<const uint8_t*> patterns;
};

S3mModule describeParts(const ModuleParts& parts, bool samples) {
    S3mModule module;
    const uint8_t* header = parts.header;
    module.songName = textField(header + MODULE_SONG_NAME, MODULE_SONG_NAME_BYTES);
    module.orders.assign(parts.orders, parts.orders + readLe16(header + MODULE_ORDER_COUNT));
    for (int i = 0; i < readLe16(header + MODULE_INSTRUMENT_COUNT); i++)
        module.instruments.push_back(
            describeInstrument(parts.instruments + INSTRUMENT_RECORD_BYTES * i, samples));
    for (const uint8_t* block : parts.patterns)
        module.patterns.emplace_back(block + PATTERN_LENGTH_BYTES, block + readLe16(block));
    module.channelCount = readLe16(header + MODULE_CHANNEL_COUNT);
    module.flags = readLe16(header + MODULE_FLAGS);
    module.globalVolume = header[MODULE_GLOBAL_VOLUME];
    module.initialSpeed = header[MODULE_SPEED];
    int tempo = header[MODULE_TEMPO];
    module.initialTempo =
        static_cast<uint8_t>(tempo <= MODULE_TEMPO_FLOOR ? MODULE_DEFAULT_TEMPO : tempo);
    std::memcpy(module.channelPanning, header + MODULE_PANNING, MODULE_PANNING_CHANNELS);
    return module;
}
}  // namespace

S3mModule describeLoadedModule(const ModuleImage& image) {
    ModuleParts parts{image.bytes.data(), image.orders, image.instruments, {}};
    for (int p = 0; p < image.header16(MODULE_PATTERN_COUNT); p++)
        parts.patterns.push_back(image.patterns[p]);
    return describeParts(parts, true);
}

std::optional<S3mModule> describeModuleSong(std::span<const uint8_t> bytes) {
    if (checkModuleImageLayout(bytes.data(), bytes.size()).error != SOUND_OK) return std::nullopt;
    const uint8_t* cursor = bytes.data() + MODULE_HEADER_BYTES;
    ModuleParts parts{bytes.data(), cursor, nullptr, {}};
    cursor += readLe16(bytes.data() + MODULE_ORDER_COUNT);
    parts.instruments = cursor;
    cursor += INSTRUMENT_RECORD_BYTES * readLe16(bytes.data() + MODULE_INSTRUMENT_COUNT);
    for (int p = 0; p < readLe16(bytes.data() + MODULE_PATTERN_COUNT); p++) {
        parts.patterns.push_back(cursor);
        cursor += readLe16(cursor) + PATTERN_FILLER_BYTES;
    }
    return describeParts(parts, false);
}

}  // namespace qf
