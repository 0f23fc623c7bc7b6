// module_image_writer.cpp: the inverse of the show's module loader.
#include "tools/songc/module_image_writer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t HEADER_SIZE = 105;
constexpr std::size_t INSTRUMENT_SIZE = 64;
constexpr std::size_t PATTERN_FILLER = 2;
constexpr std::size_t SONG_NAME_FIELD = 32;
constexpr std::size_t FILE_NAME_FIELD = 13;
constexpr std::size_t NAME_FIELD = 32;
constexpr std::size_t PANNING_FIELD = 32;
constexpr uint32_t MAX_16 = 0xFFFF;
// Header bytes 55 and 56 are not read by the show; they keep the values its module had.
constexpr uint8_t HEADER_BYTE_55 = 0, HEADER_BYTE_56 = 1;

void put16(std::vector<uint8_t>& out, std::size_t at, uint32_t value, const char* what) {
    if (value > MAX_16) throw std::length_error(std::string(what) + " does not fit 16 bits");
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void putText(std::vector<uint8_t>& out, std::size_t at, const std::string& text, std::size_t field) {
    std::copy_n(text.begin(), std::min(text.size(), field - 1), out.begin() + static_cast<std::ptrdiff_t>(at));
}

bool stored(const S3mInstrument& ins) { return !ins.sample.empty(); }

}  // namespace

std::vector<uint8_t> writeModuleImage(const S3mModule& m) {
    std::vector<uint8_t> out(HEADER_SIZE, 0);
    std::copy_n("SCRM", 4, out.begin());
    putText(out, 10, m.songName, SONG_NAME_FIELD);
    put16(out, 42, static_cast<uint32_t>(m.orders.size()), "orderCount");
    put16(out, 44, static_cast<uint32_t>(m.instruments.size()), "instrumentCount");
    put16(out, 46, static_cast<uint32_t>(m.patterns.size()), "patternCount");
    put16(out, 48, m.channelCount, "channelCount");
    put16(out, 50, m.flags, "flags");
    out[52] = m.globalVolume;
    out[53] = m.initialSpeed;
    out[54] = m.initialTempo;
    out[55] = HEADER_BYTE_55;
    out[56] = HEADER_BYTE_56;
    for (std::size_t c = 0; c < PANNING_FIELD; c++)
        out[57 + c] = static_cast<uint8_t>(c < m.channelCount ? m.channelPanning[c] : 0);

    out.insert(out.end(), m.orders.begin(), m.orders.end());

    for (const S3mInstrument& ins : m.instruments) {
        std::size_t at = out.size();
        out.resize(at + INSTRUMENT_SIZE, 0);
        putText(out, at, ins.fileName, FILE_NAME_FIELD);
        putText(out, at + 13, ins.name, NAME_FIELD);
        put16(out, at + 49, static_cast<uint32_t>(ins.sample.size()), "sample length");
        bool loops = ins.looping && ins.loopEnd > ins.loopStart;
        put16(out, at + 51, loops ? ins.loopStart : 0, "loopStart");
        put16(out, at + 53, loops ? ins.loopEnd : 0, "loopEnd");
        out[at + 55] = loops ? 1 : 0;
        out[at + 56] = ins.volume;
        put32(out, at + 57, ins.c2Rate);
    }

    // L counts its own two bytes; two filler bytes follow the packed rows.
    for (const auto& packed : m.patterns) {
        std::size_t at = out.size();
        out.resize(at + 2, 0);
        put16(out, at, static_cast<uint32_t>(packed.size() + 2), "pattern length");
        out.insert(out.end(), packed.begin(), packed.end());
        out.resize(out.size() + PATTERN_FILLER, 0);
    }

    for (const S3mInstrument& ins : m.instruments) out.push_back(stored(ins) ? 1 : 0);

    for (const S3mInstrument& ins : m.instruments) {
        uint8_t previous = 0;
        for (uint8_t s : ins.sample) {
            out.push_back(static_cast<uint8_t>(s - previous));
            previous = s;
        }
    }
    return out;
}
