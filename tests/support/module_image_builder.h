// module_image_builder.h: lays out small ModuleImage byte images from parameters, for the
// loader's tests, the player's tests and the placeholder song.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qf {

struct FixtureInstrument {
    uint8_t flag = 1;             // the instrumentUsed byte
    uint16_t length = 0;          // the record's length field
    std::vector<uint8_t> stored;  // the bytes laid out when flag is 1 and length is not 0
    uint16_t loopStart = 0;
    uint16_t loopEnd = 0;
    uint8_t looping = 0;
    uint8_t volume = 63;
    uint32_t c2Rate = 8363;
    std::string name;
};

struct FixtureModule {
    std::string songName = "fixture";
    std::vector<uint8_t> orders;
    std::vector<FixtureInstrument> instruments;
    std::vector<std::vector<uint8_t>> patterns;  // packed rows, without the length field
    uint16_t channelCount = 2;
    uint16_t flags = 0;
    uint8_t globalVolume = 64;
    uint8_t speed = 3;
    uint8_t tempo = 141;
    int8_t panning[32] = {};
};

// The image bytes: header, orders, records, pattern blocks, flags, then the stored samples.
std::vector<uint8_t> layOutModuleImage(const FixtureModule& module);

// Each byte the difference (mod 256) to the one before, the first against 0.
std::vector<uint8_t> deltaCode(const std::vector<int8_t>& samples);

// An instrument whose decoded sample is `samples`.
FixtureInstrument storedInstrument(const std::vector<int8_t>& samples);

struct FixtureNote {
    int row;
    int channel;
    uint8_t note;        // octave << 4 | semitone
    uint8_t instrument;  // 1-based
};
// 64 packed rows holding these notes.
std::vector<uint8_t> packPattern(const std::vector<FixtureNote>& notes);

// A small playable song of our own: two channels (bass and hi-hat), three instruments of which
// two are stored, two patterns, `orderCount` orders alternating between them.
FixtureModule smallSong(int orderCount = 49);

}  // namespace qf
