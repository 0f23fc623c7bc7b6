// song_source.h: the song's text source (data/music/song.txt) read into memory. The format is
// described at the top of that file: header lines, instruments as synthesis parameters, and
// patterns written as tracker rows.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "music/s3m/s3m_module.h"

namespace qf {

constexpr int SONG_ROWS = 64;
constexpr uint8_t NOTE_NONE = 255;
constexpr uint8_t NOTE_CUT = 254;
constexpr int VOLUME_NONE = -1;

// A fault in the source, with the line it was found on.
struct SongError : std::runtime_error {
    int line;
    SongError(int where, const std::string& message) : std::runtime_error(message), line(where) {}
};

struct SongCell {
    uint8_t note = NOTE_NONE;  // (octave << 4) | semitone, or NOTE_CUT
    uint8_t instrument = 0;    // 0 = none
    int volume = VOLUME_NONE;  // 0..64
    uint8_t command = 0;       // 1 = A .. 26 = Z, 0 = none
    uint8_t info = 0;
    bool empty() const {
        return note == NOTE_NONE && instrument == 0 && volume == VOLUME_NONE && command == 0;
    }
};

struct SongPattern {
    std::string title;
    SongCell cells[SONG_ROWS][S3M_MAX_CHANNELS];
};

// Synthesis parameters by name, each a list of numbers or words.
using SynthParameters = std::map<std::string, std::vector<std::string>>;

struct SongInstrument {
    std::string name;
    std::string fileName;
    uint8_t volume = 63;
    std::string synth;  // empty: the slot has no sample
    SynthParameters parameters;
    int line = 0;
};

struct SongSource {
    std::string title;
    uint8_t speed = 6;
    uint8_t tempo = 125;
    uint8_t globalVolume = 64;
    uint16_t flags = 0;
    uint16_t channelCount = 0;
    int8_t panning[S3M_MAX_CHANNELS] = {};
    std::vector<uint8_t> orders;
    std::vector<SongInstrument> instruments;  // slot i + 1
    std::vector<SongPattern> patterns;
};

// Throws SongError.
SongSource parseSong(const std::string& text);

// The S3M packed form of one pattern: per row its non-empty cells, then a 0 byte.
std::vector<uint8_t> packPattern(const SongPattern& pattern, int channelCount);

}  // namespace qf
