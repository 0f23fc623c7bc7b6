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

S3mInstrument describeInstrument(const uint8_t* record) {
    S3mInstrument instrument;
    instrument.fileName = textField(record + INSTRUMENT_FILE_NAME, INSTRUMENT_FILE_NAME_BYTES);
    instrument.name = textField(record + INSTRUMENT_NAME, INSTRUMENT_NAME_BYTES);
    instrument.volume = record[INSTRUMENT_VOLUME];
    instrument.c2Rate = readLe32(record + INSTRUMENT_C2_RATE);
    // Only what was registered with the device plays: an instrument without a handle is silent.
    if (const RegisteredInstrument* sample =
            registeredInstrument(readLe16(record + INSTRUMENT_HANDLE))) {
        instrument.sample.assign(sample->sample, sample->sample + sample->length);
        instrument.looping = sample->looping;
        instrument.loopStart = sample->loopStart;
        instrument.loopEnd = sample->loopEnd;
    }
    return instrument;
}
}  // namespace

S3mModule describeLoadedModule(const ModuleImage& image) {
    S3mModule module;
    const uint8_t* header = image.bytes.data();
    module.songName = textField(header + MODULE_SONG_NAME, MODULE_SONG_NAME_BYTES);
    module.orders.assign(image.orders, image.orders + image.header16(MODULE_ORDER_COUNT));
    for (int i = 0; i < image.header16(MODULE_INSTRUMENT_COUNT); i++)
        module.instruments.push_back(describeInstrument(image.instrument(i)));
    for (int p = 0; p < image.header16(MODULE_PATTERN_COUNT); p++) {
        const uint8_t* block = image.patterns[p];
        module.patterns.emplace_back(block + PATTERN_LENGTH_BYTES, block + readLe16(block));
    }
    module.channelCount = image.header16(MODULE_CHANNEL_COUNT);
    module.flags = image.header16(MODULE_FLAGS);
    module.globalVolume = header[MODULE_GLOBAL_VOLUME];
    module.initialSpeed = header[MODULE_SPEED];
    int tempo = header[MODULE_TEMPO];
    module.initialTempo =
        static_cast<uint8_t>(tempo <= MODULE_TEMPO_FLOOR ? MODULE_DEFAULT_TEMPO : tempo);
    std::memcpy(module.channelPanning, header + MODULE_PANNING, MODULE_PANNING_CHANNELS);
    return module;
}

}  // namespace qf
