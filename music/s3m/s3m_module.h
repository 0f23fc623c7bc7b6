// s3m_module.h: a module's content in the form the S3M file writer takes it. Both the
// loaded ModuleImage and the song compiler describe their module this way, so one writer
// serves the player and the .s3m files alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qf {

constexpr int S3M_MAX_CHANNELS = 32;

struct S3mInstrument {
    std::string fileName;         // up to 12 characters
    std::string name;             // up to 27 characters
    std::vector<uint8_t> sample;  // decoded 8-bit samples, signed (two's complement); empty = none
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;  // 0 when the sample does not loop
    bool looping = false;
    uint8_t volume = 63;
    uint32_t c2Rate = 8363;
};

struct S3mModule {
    std::string songName;         // up to 27 characters
    std::vector<uint8_t> orders;  // pattern numbers; 254 = marker, 255 = end
    std::vector<S3mInstrument> instruments;
    std::vector<std::vector<uint8_t>> patterns;  // packed rows: 64 rows, each ended by a 0 byte
    uint16_t channelCount = 0;
    uint16_t flags = 0;
    uint8_t globalVolume = 64;
    uint8_t initialSpeed = 6;
    uint8_t initialTempo = 125;
    int8_t channelPanning[S3M_MAX_CHANNELS] = {};  // −64 left .. 64 right
};

// A standard S3M file as Scream Tracker 3.20 wrote it: unsigned samples, the pan table from
// channelPanning, the order list padded to an even count with 255. Returns an empty vector
// for a module the format cannot hold (more than 32 channels, a packed pattern over 65533
// bytes, a loop outside its sample, offsets beyond the 16-bit parapointers).
std::vector<uint8_t> writeS3m(const S3mModule& module);

}  // namespace qf
