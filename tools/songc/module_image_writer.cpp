// module_image_writer.cpp: the inverse of the show's module loader.
#include "tools/songc/module_image_writer.h"

#include "music/module_image.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace qf {

namespace {

// Lays an S3mModule out as one byte vector, each section appended where the last one ended. The
// counts in the header and the lengths in the instrument records and pattern blocks stand in for
// pointers, so the sections must keep this order and leave no gaps. The put helpers overwrite
// bytes already in the vector, so room is made first, filled with zeros, and a field that is not
// written stays 0.
constexpr uint32_t MAX_16 = 0xFFFF;
// Header bytes 55 and 56 are not read by the show; they keep the values its module had.
constexpr std::size_t HEADER_BYTE_55 = 55;
constexpr uint8_t HEADER_BYTE_55_VALUE = 0, HEADER_BYTE_56_VALUE = 1;

void put16(std::vector<uint8_t>& out, std::size_t at, uint32_t value, const char* what) {
    if (value > MAX_16) throw std::length_error(std::string(what) + " does not fit 16 bits");
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void putText(std::vector<uint8_t>& out, std::size_t at, const std::string& text,
             std::size_t field) {
    // At most field - 1 characters are copied, so a long text is cut and the field's last byte
    // stays 0 as a terminator.
    std::copy_n(text.begin(), std::min(text.size(), field - 1),
                out.begin() + static_cast<std::ptrdiff_t>(at));
}

bool stored(const S3mInstrument& ins) { return !ins.sample.empty(); }

}  // namespace

std::vector<uint8_t> writeModuleImage(const S3mModule& m) {
    std::vector<uint8_t> out(MODULE_HEADER_BYTES, 0);
    std::copy_n("SCRM", 4, out.begin() + MODULE_ID);
    putText(out, MODULE_SONG_NAME, m.songName, MODULE_SONG_NAME_BYTES);
    put16(out, MODULE_ORDER_COUNT, static_cast<uint32_t>(m.orders.size()), "orderCount");
    put16(out, MODULE_INSTRUMENT_COUNT, static_cast<uint32_t>(m.instruments.size()),
          "instrumentCount");
    put16(out, MODULE_PATTERN_COUNT, static_cast<uint32_t>(m.patterns.size()), "patternCount");
    put16(out, MODULE_CHANNEL_COUNT, m.channelCount, "channelCount");
    put16(out, MODULE_FLAGS, m.flags, "flags");
    out[MODULE_GLOBAL_VOLUME] = m.globalVolume;
    out[MODULE_SPEED] = m.initialSpeed;
    out[MODULE_TEMPO] = m.initialTempo;
    out[HEADER_BYTE_55] = HEADER_BYTE_55_VALUE;
    out[HEADER_BYTE_55 + 1] = HEADER_BYTE_56_VALUE;
    for (std::size_t c = 0; c < MODULE_PANNING_CHANNELS; c++)
        out[MODULE_PANNING + c] =
            static_cast<uint8_t>(c < m.channelCount ? m.channelPanning[c] : 0);

    out.insert(out.end(), m.orders.begin(), m.orders.end());

    for (const S3mInstrument& ins : m.instruments) {
        std::size_t at = out.size();
        out.resize(at + INSTRUMENT_RECORD_BYTES, 0);
        putText(out, at + INSTRUMENT_FILE_NAME, ins.fileName, INSTRUMENT_FILE_NAME_BYTES);
        putText(out, at + INSTRUMENT_NAME, ins.name, INSTRUMENT_NAME_BYTES);
        put16(out, at + INSTRUMENT_LENGTH, static_cast<uint32_t>(ins.sample.size()),
              "sample length");
        // A loop that is empty or runs backwards is written as no loop at all, with both points 0,
        // so the flag and the points agree.
        bool loops = ins.looping && ins.loopEnd > ins.loopStart;
        put16(out, at + INSTRUMENT_LOOP_START, loops ? ins.loopStart : 0, "loopStart");
        put16(out, at + INSTRUMENT_LOOP_END, loops ? ins.loopEnd : 0, "loopEnd");
        out[at + INSTRUMENT_LOOPING] = loops ? 1 : 0;
        out[at + INSTRUMENT_VOLUME] = ins.volume;
        put32(out, at + INSTRUMENT_C2_RATE, ins.c2Rate);
    }

    // L counts its own two bytes; two filler bytes follow the packed rows.
    for (const auto& packed : m.patterns) {
        std::size_t at = out.size();
        out.resize(at + PATTERN_LENGTH_BYTES, 0);
        // 64 packed bytes give a stored length of 66. The check covers this sum, so the longest
        // pattern that fits has 65533 packed bytes.
        put16(out, at, static_cast<uint32_t>(packed.size() + PATTERN_LENGTH_BYTES),
              "pattern length");
        out.insert(out.end(), packed.begin(), packed.end());
        out.resize(out.size() + PATTERN_FILLER_BYTES, 0);
    }

    // One flag per instrument, in record order, and all of them before the first sample byte.
    for (const S3mInstrument& ins : m.instruments)
        out.push_back(stored(ins) ? INSTRUMENT_STORED : 0);

    for (const S3mInstrument& ins : m.instruments) {
        // Each sample starts again from 0, so it can be decoded without the one before it. The
        // bytes 10, 13, 8 become 10, 3, 251; the last difference, -5, wraps modulo 256, and adding
        // modulo 256 undoes it.
        uint8_t previous = 0;
        for (uint8_t s : ins.sample) {
            out.push_back(static_cast<uint8_t>(s - previous));
            previous = s;
        }
    }
    return out;
}

}  // namespace qf
