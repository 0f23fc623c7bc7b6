// Small ModuleImage byte images laid out from parameters.
#include "tests/support/module_image_builder.h"

#include <algorithm>
#include <cmath>

namespace qf {

namespace {
// Low byte first: 0x1234 at offset 42 puts 0x34 in out[42] and 0x12 in out[43]. Like put32 and
// putText it writes over existing bytes, so the caller must have grown the vector far enough
// beforehand.
void put16(std::vector<uint8_t>& out, std::size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Copies at most max - 1 characters and writes no terminator. The field's end is marked by the
// zeros already in the buffer, so it must be zero-filled first.
void putText(std::vector<uint8_t>& out, std::size_t at, const std::string& text, std::size_t max) {
    std::copy_n(text.begin(), std::min(text.size(), max - 1), out.begin() + at);
}
}  // namespace

std::vector<uint8_t> layOutModuleImage(const FixtureModule& m) {
    // The fixed header: 57 bytes of fields, 32 of panning and 16 of pointer fields make 105, where
    // the orders begin.
    std::vector<uint8_t> out(105, 0);
    std::copy_n("SCRM", 4, out.begin());
    putText(out, 10, m.songName, 32);
    put16(out, 42, static_cast<uint16_t>(m.orders.size()));
    put16(out, 44, static_cast<uint16_t>(m.instruments.size()));
    put16(out, 46, static_cast<uint16_t>(m.patterns.size()));
    put16(out, 48, m.channelCount);
    put16(out, 50, m.flags);
    out[52] = m.globalVolume;
    out[53] = m.speed;
    out[54] = m.tempo;
    out[56] = 1;
    // Signed pan values are kept as raw bytes: -64 is stored as 0xC0.
    std::copy_n(reinterpret_cast<const uint8_t*>(m.panning), 32, out.begin() + 57);
    // Stale pointer fields: anything but zero, so that nobody relies on them.
    std::fill(out.begin() + 89, out.begin() + 105, 0xA5);
    std::fill(out.begin() + 6, out.begin() + 10, 0x5A);

    out.insert(out.end(), m.orders.begin(), m.orders.end());
    for (const FixtureInstrument& in : m.instruments) {
        std::size_t at = out.size();
        // Each record is 64 zeroed bytes, and the offsets below count from its start.
        out.resize(at + 64, 0);
        // Eight characters and ".SMP" make 12, which leaves the last of the 13 bytes zero.
        putText(out, at, in.name.substr(0, 8) + ".SMP", 13);
        putText(out, at + 13, in.name, 32);
        put32(out, at + 45, 0xDEADBEEF);
        put16(out, at + 49, in.length);
        put16(out, at + 51, in.loopStart);
        put16(out, at + 53, in.loopEnd);
        out[at + 55] = in.looping;
        out[at + 56] = in.volume;
        put32(out, at + 57, in.c2Rate);
        put16(out, at + 62, 0x7777);
    }
    for (const auto& rows : m.patterns) {
        std::size_t at = out.size();
        out.resize(at + 2);
        // The length counts its own two bytes but not the filler after the rows. 64 empty rows
        // give 66, and the block takes 68 bytes.
        put16(out, at, static_cast<uint16_t>(rows.size() + 2));
        out.insert(out.end(), rows.begin(), rows.end());
        out.insert(out.end(), {0, 0});  // filler
    }
    for (const FixtureInstrument& in : m.instruments) out.push_back(in.flag);
    // The stored bytes go out whole, whatever the length field says, so a fixture can make the two
    // disagree.
    for (const FixtureInstrument& in : m.instruments)
        if (in.flag == 1 && in.length != 0)
            out.insert(out.end(), in.stored.begin(), in.stored.end());
    return out;
}

// Unsigned bytes make the differences wrap: samples 100, -100 are the bytes 100, 156 and come out
// as 100, 56.
std::vector<uint8_t> deltaCode(const std::vector<int8_t>& samples) {
    std::vector<uint8_t> out;
    uint8_t previous = 0;
    for (int8_t s : samples) {
        uint8_t byte = static_cast<uint8_t>(s);
        out.push_back(static_cast<uint8_t>(byte - previous));
        previous = byte;
    }
    return out;
}

FixtureInstrument storedInstrument(const std::vector<int8_t>& samples) {
    FixtureInstrument in;
    // Sixteen bits hold the length, so a sample must stay below 65536 bytes for the field to match
    // it.
    in.length = static_cast<uint16_t>(samples.size());
    in.stored = deltaCode(samples);
    return in;
}

// Notes of one row keep their order in the list, whatever their channels, and a note outside rows
// 0 to 63 is dropped.
std::vector<uint8_t> packPattern(const std::vector<FixtureNote>& notes) {
    std::vector<uint8_t> out;
    for (int row = 0; row < 64; row++) {
        for (const FixtureNote& n : notes) {
            if (n.row != row) continue;
            // The 0x20 bit keeps this byte from being zero, which ends a row, even for channel 0.
            // Channels must stay below 32 to leave that bit alone.
            out.push_back(static_cast<uint8_t>(0x20 | n.channel));
            out.push_back(n.note);
            out.push_back(n.instrument);
        }
        out.push_back(0);
    }
    return out;
}

FixtureModule smallSong(int orderCount) {
    FixtureModule m;
    m.songName = "placeholder groove";
    m.channelCount = 2;
    m.panning[0] = -64;
    m.panning[1] = 64;

    // A softened saw, one period of 64 bytes, looping: C-4 at 8363 Hz sounds at 130.7 Hz.
    std::vector<int8_t> bass;
    // The two sines together stay within ±95, so the cast to int8_t cannot overflow.
    for (int i = 0; i < 64; i++)
        bass.push_back(static_cast<int8_t>(std::lround(70 * std::sin(6.283185307 * i / 64) +
                                                       25 * std::sin(12.56637061 * i / 64))));
    FixtureInstrument b = storedInstrument(bass);
    b.name = "bass";
    b.looping = 1;
    b.loopEnd = 64;
    // A short burst of decaying noise.
    std::vector<int8_t> hat;
    uint32_t state = 12345;
    for (int i = 0; i < 900; i++) {
        state = state * 1103515245u + 12345u;
        double envelope = std::exp(-i / 150.0);
        hat.push_back(static_cast<int8_t>(std::lround(((state >> 16) % 160 - 80) * envelope)));
    }
    FixtureInstrument h = storedInstrument(hat);
    h.name = "hat";
    h.c2Rate = 16726;
    // Still gets a record and a flag byte, but no sample bytes. The notes below use only
    // instruments 1 and 2.
    FixtureInstrument empty;
    empty.flag = 0;
    empty.length = 0;
    empty.name = "empty";
    m.instruments = {b, h, empty};

    std::vector<FixtureNote> a, c;
    const uint8_t line[] = {0x30, 0x30, 0x37, 0x35, 0x33, 0x33, 0x3A, 0x37};
    for (int i = 0; i < 8; i++) {
        a.push_back({8 * i, 0, line[i], 1});
        c.push_back({8 * i, 0, static_cast<uint8_t>(line[7 - i] + 0x10), 1});  // an octave up
    }
    for (int row = 0; row < 64; row += 4) {
        a.push_back({row, 1, 0x50, 2});
        c.push_back({row + 2, 1, 0x52, 2});
    }
    m.patterns = {packPattern(a), packPattern(c)};
    // Each pattern plays twice in a row: 0, 0, 1, 1, 0, 0 and so on. With 49 orders the last, i =
    // 48, is pattern 0.
    for (int i = 0; i < orderCount; i++) m.orders.push_back(static_cast<uint8_t>((i / 2) % 2));
    return m;
}

}  // namespace qf
