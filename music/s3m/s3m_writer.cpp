// s3m_writer.cpp: lays a module out as a Scream Tracker 3.20 file. Every block a parapointer
// names starts on a 16-byte paragraph; samples are stored unsigned, as ST3 itself stored them.
#include "music/s3m/s3m_module.h"

#include <algorithm>
#include <cstddef>

namespace qf {

namespace {

constexpr std::size_t HEADER_SIZE = 0x60;
constexpr std::size_t INSTRUMENT_HEADER_SIZE = 0x50;
constexpr std::size_t PARAGRAPH = 16;
constexpr std::size_t SONG_NAME_FIELD = 28;
constexpr std::size_t FILE_NAME_FIELD = 12;
constexpr std::size_t SAMPLE_NAME_FIELD = 28;
constexpr std::size_t MAX_PARAGRAPH_OFFSET = 0xFFFF * PARAGRAPH;  // 16-bit parapointers
constexpr std::size_t MAX_SAMPLE_OFFSET = 0xFFFFFF * PARAGRAPH;   // 24-bit sample pointers
constexpr std::size_t MAX_PACKED_PATTERN = 0xFFFF - 2;            // the length counts itself

constexpr uint8_t FILE_TYPE_S3M = 16;
constexpr uint16_t TRACKER_ST3_20 = 0x1320;
constexpr uint16_t SAMPLES_UNSIGNED = 2;
constexpr uint8_t STEREO_BIT = 0x80;
constexpr uint8_t MASTER_VOLUME = 0x30;    // ST3's default mix level
constexpr uint8_t ULTRACLICK_VOICES = 16;  // GUS click removal; other players ignore it
constexpr uint8_t PAN_TABLE_PRESENT = 0xFC;
constexpr uint8_t PAN_VALID = 0x20;
constexpr uint8_t CHANNEL_UNUSED = 255;
constexpr uint8_t LEFT_CHANNEL_FIRST = 0;   // L1..L8
constexpr uint8_t RIGHT_CHANNEL_FIRST = 8;  // R1..R8
constexpr uint8_t SIDE_CHANNELS = 8;
constexpr uint8_t ORDER_END = 255;
constexpr uint8_t INSTRUMENT_EMPTY = 0;
constexpr uint8_t INSTRUMENT_SAMPLE = 1;
constexpr uint8_t SAMPLE_LOOPS = 1;
constexpr uint8_t SIGNED_TO_UNSIGNED = 0x80;
// ST3 saved with a Sound Blaster driver marks every stored sample's GUS address as 1.
constexpr uint16_t GUS_ADDRESS_STORED = 1;
constexpr uint8_t MIN_SPEED = 1;
constexpr uint8_t MIN_TEMPO = 33;
constexpr uint8_t MAX_VOLUME = 64;
constexpr int PAN_RANGE = 64;
constexpr int PAN_STEPS = 15;

void put16(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
    put16(out, at, value & 0xFFFF);
    put16(out, at + 2, value >> 16);
}

// Copies at most field − 1 characters, so the text always ends in a 0 byte.
void putText(std::vector<uint8_t>& out, std::size_t at, const std::string& text,
             std::size_t field) {
    std::size_t n = std::min(text.size(), field - 1);
    std::copy_n(text.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(at));
}

std::size_t alignToParagraph(std::vector<uint8_t>& out) {
    out.resize((out.size() + PARAGRAPH - 1) / PARAGRAPH * PARAGRAPH, 0);
    return out.size();
}

// −64 (far left) .. 64 (far right) onto ST3's 0..15, centre rounding to 8.
uint8_t panNibble(int8_t panning) {
    int pan = std::clamp<int>(panning, -PAN_RANGE, PAN_RANGE);
    return static_cast<uint8_t>(((pan + PAN_RANGE) * PAN_STEPS + PAN_RANGE) / (2 * PAN_RANGE));
}

bool fitsTheFormat(const S3mModule& module) {
    if (module.channelCount > S3M_MAX_CHANNELS) return false;
    if (module.orders.size() > 0xFFFF - 1 || module.instruments.size() > 0xFFFF ||
        module.patterns.size() > 0xFFFF)
        return false;
    for (const auto& p : module.patterns)
        if (p.size() > MAX_PACKED_PATTERN) return false;
    // The loop points of a sample that does not loop are never written, so only a real loop
    // has to lie inside its sample.
    for (const auto& ins : module.instruments)
        if (ins.looping && (ins.loopEnd > ins.sample.size() || ins.loopStart > ins.loopEnd))
            return false;
    return true;
}

void writeInstrumentHeader(std::vector<uint8_t>& out, std::size_t at, const S3mInstrument& ins) {
    bool hasSample = !ins.sample.empty();
    out[at] = hasSample ? INSTRUMENT_SAMPLE : INSTRUMENT_EMPTY;
    putText(out, at + 0x01, ins.fileName, FILE_NAME_FIELD + 1);
    if (hasSample) {
        put32(out, at + 0x10, static_cast<uint32_t>(ins.sample.size()));
        bool loops = ins.looping && ins.loopEnd > ins.loopStart;
        put32(out, at + 0x14, loops ? ins.loopStart : 0);
        put32(out, at + 0x18, loops ? ins.loopEnd : 0);
        out[at + 0x1F] = loops ? SAMPLE_LOOPS : 0;
        put16(out, at + 0x28, GUS_ADDRESS_STORED);
    }
    out[at + 0x1C] = std::min(ins.volume, MAX_VOLUME);
    put32(out, at + 0x20, ins.c2Rate);
    putText(out, at + 0x30, ins.name, SAMPLE_NAME_FIELD);
    std::copy_n("SCRS", 4, out.begin() + static_cast<std::ptrdiff_t>(at + 0x4C));
}

// Where the header's tables lie: orders, then the instrument, pattern and pan tables.
struct HeaderLayout {
    std::vector<uint8_t> orders;  // padded to an even count
    std::size_t instrumentPointersAt, patternPointersAt, panTableAt;
};

HeaderLayout layOutHeader(const S3mModule& module) {
    HeaderLayout h;
    // ST3 keeps the order count even, padding with end markers.
    h.orders = module.orders;
    if (h.orders.size() % 2) h.orders.push_back(ORDER_END);
    h.instrumentPointersAt = HEADER_SIZE + h.orders.size();
    h.patternPointersAt = h.instrumentPointersAt + 2 * module.instruments.size();
    h.panTableAt = h.patternPointersAt + 2 * module.patterns.size();
    return h;
}

// The header, the channel settings, the orders and the pan table.
void writeHeader(std::vector<uint8_t>& out, const S3mModule& module, const HeaderLayout& h) {
    out.assign(h.panTableAt + S3M_MAX_CHANNELS, 0);
    putText(out, 0x00, module.songName, SONG_NAME_FIELD);
    out[0x1C] = 0x1A;
    out[0x1D] = FILE_TYPE_S3M;
    put16(out, 0x20, static_cast<uint32_t>(h.orders.size()));
    put16(out, 0x22, static_cast<uint32_t>(module.instruments.size()));
    put16(out, 0x24, static_cast<uint32_t>(module.patterns.size()));
    put16(out, 0x26, module.flags);
    put16(out, 0x28, TRACKER_ST3_20);
    put16(out, 0x2A, SAMPLES_UNSIGNED);
    std::copy_n("SCRM", 4, out.begin() + 0x2C);
    out[0x30] = std::min(module.globalVolume, MAX_VOLUME);
    out[0x31] = std::max(module.initialSpeed, MIN_SPEED);
    out[0x32] = std::max(module.initialTempo, MIN_TEMPO);
    out[0x33] = STEREO_BIT | MASTER_VOLUME;
    out[0x34] = ULTRACLICK_VOICES;
    out[0x35] = PAN_TABLE_PRESENT;

    uint8_t leftChannels = 0, rightChannels = 0;
    for (int c = 0; c < S3M_MAX_CHANNELS; c++) {
        uint8_t setting = CHANNEL_UNUSED;
        if (c < module.channelCount) {
            setting = module.channelPanning[c] < 0
                          ? LEFT_CHANNEL_FIRST + leftChannels++ % SIDE_CHANNELS
                          : RIGHT_CHANNEL_FIRST + rightChannels++ % SIDE_CHANNELS;
            out[h.panTableAt + c] = PAN_VALID | panNibble(module.channelPanning[c]);
        }
        out[0x40 + c] = setting;
    }
    std::copy(h.orders.begin(), h.orders.end(), out.begin() + HEADER_SIZE);
}

// Each instrument header on a paragraph; where they went, or nothing when one is out of reach.
bool writeInstruments(std::vector<uint8_t>& out, const S3mModule& module, const HeaderLayout& h,
                      std::vector<std::size_t>& instrumentAt) {
    instrumentAt.assign(module.instruments.size(), 0);
    for (std::size_t i = 0; i < module.instruments.size(); i++) {
        instrumentAt[i] = alignToParagraph(out);
        out.resize(out.size() + INSTRUMENT_HEADER_SIZE, 0);
        writeInstrumentHeader(out, instrumentAt[i], module.instruments[i]);
        if (instrumentAt[i] > MAX_PARAGRAPH_OFFSET) return false;
        put16(out, h.instrumentPointersAt + 2 * i,
              static_cast<uint32_t>(instrumentAt[i] / PARAGRAPH));
    }
    return true;
}

bool writePatterns(std::vector<uint8_t>& out, const S3mModule& module, const HeaderLayout& h) {
    for (std::size_t p = 0; p < module.patterns.size(); p++) {
        const auto& packed = module.patterns[p];
        if (packed.empty()) continue;  // parapointer 0: an empty pattern
        std::size_t at = alignToParagraph(out);
        if (at > MAX_PARAGRAPH_OFFSET) return false;
        put16(out, h.patternPointersAt + 2 * p, static_cast<uint32_t>(at / PARAGRAPH));
        out.resize(at + 2, 0);
        put16(out, at, static_cast<uint32_t>(packed.size() + 2));
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return true;
}

// The sample data, unsigned, each on a paragraph its instrument header points at.
bool writeSamples(std::vector<uint8_t>& out, const S3mModule& module,
                  const std::vector<std::size_t>& instrumentAt) {
    for (std::size_t i = 0; i < module.instruments.size(); i++) {
        const auto& sample = module.instruments[i].sample;
        if (sample.empty()) continue;
        std::size_t at = alignToParagraph(out);
        if (at > MAX_SAMPLE_OFFSET) return false;
        uint32_t paragraph = static_cast<uint32_t>(at / PARAGRAPH);
        out[instrumentAt[i] + 0x0D] = static_cast<uint8_t>(paragraph >> 16);
        put16(out, instrumentAt[i] + 0x0E, paragraph & 0xFFFF);
        for (uint8_t s : sample) out.push_back(s ^ SIGNED_TO_UNSIGNED);
    }
    return true;
}

}  // namespace

std::vector<uint8_t> writeS3m(const S3mModule& module) {
    if (!fitsTheFormat(module)) return {};
    HeaderLayout layout = layOutHeader(module);
    std::vector<uint8_t> out;
    writeHeader(out, module, layout);
    // Instrument headers, then patterns, then sample data, each on a paragraph.
    std::vector<std::size_t> instrumentAt;
    if (!writeInstruments(out, module, layout, instrumentAt) ||
        !writePatterns(out, module, layout) || !writeSamples(out, module, instrumentAt))
        return {};
    alignToParagraph(out);
    return out;
}

}  // namespace qf
