// 16-bit PCM WAV: the header, the samples, and the lengths filled in at the end.
#include "capture/io/wav_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace qf {

namespace {
// Streams 16-bit samples into a WAV file whose length is unknown until the end. open writes a
// provisional header, append converts and counts the samples, and commit writes the header again
// with the real lengths where the output can seek. dataBytes_ carries the count between them, and
// once it passes the limit tooLong_ makes append and commit refuse.
constexpr int HEADER_BYTES = 44;
constexpr int BITS_PER_SAMPLE = 16;
constexpr uint16_t FORMAT_PCM = 1;
// Keeps both 32-bit length fields from wrapping: the larger one holds the data plus 36, so it also
// stays below UNKNOWN_LENGTH.
constexpr uint64_t MAX_DATA_BYTES = 0xFFFFFFFFull - HEADER_BYTES;
constexpr uint32_t UNKNOWN_LENGTH = 0xFFFFFFFFu;

void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int k = 0; k < 4; k++) p[k] = uint8_t(v >> (8 * k));
}

// For one second of stereo at 44100 Hz, blockAlign is 4, the byte rate and the data length are
// both 176400, and the RIFF length is 176436.
void header(uint8_t* h, int sampleRate, int channels, uint32_t dataBytes) {
    int blockAlign = channels * BITS_PER_SAMPLE / 8;
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, HEADER_BYTES - 8 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, FORMAT_PCM);
    put16(h + 22, uint16_t(channels));
    put32(h + 24, uint32_t(sampleRate));
    put32(h + 28, uint32_t(sampleRate * blockAlign));
    put16(h + 32, uint16_t(blockAlign));
    put16(h + 34, BITS_PER_SAMPLE);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}
}  // namespace

bool WavFile::open(const std::string& path, int sampleRate, int channels, std::string& why) {
    sampleRate_ = sampleRate;
    channels_ = channels;
    dataBytes_ = 0;
    tooLong_ = false;
    if (!output_.open(path, why)) return false;
    // A stream cannot be gone back to: its header says "as long as the stream", as WAV
    // readers take a length of all ones.
    uint8_t h[HEADER_BYTES];
    header(h, sampleRate, channels, 0);
    if (!output_.canRewrite()) {
        put32(h + 4, UNKNOWN_LENGTH);
        put32(h + 40, UNKNOWN_LENGTH);
    }
    if (!output_.write(h, sizeof h)) {
        why = "cannot write " + shownPath(path) + ": " + std::strerror(output_.error());
        output_.discard();
        return false;
    }
    return true;
}

// count is in single values, not frames: 100 stereo frames are a count of 200 and 400 bytes. The
// limit is tested before the write, so no part of the block that crosses it is written.
bool WavFile::append(const int16_t* samples, std::size_t count) {
    if (tooLong_) return false;
    std::vector<uint8_t> bytes(2 * count);
    for (std::size_t i = 0; i < count; i++) put16(&bytes[2 * i], uint16_t(samples[i]));
    dataBytes_ += bytes.size();
    tooLong_ = dataBytes_ > MAX_DATA_BYTES;
    return !tooLong_ && output_.write(bytes.data(), bytes.size());
}

// tooLong_ comes first because the refused block never reached output_, which may hold no error.
std::string WavFile::failure() const {
    if (tooLong_) return "longer than a WAV file can hold";
    return output_.error() != 0 ? std::strerror(output_.error()) : "";
}

bool WavFile::commit(std::string& why) {
    if (tooLong_) {
        why = "cannot write " + shownPath(output_.path()) + ": " + failure();
        discard();
        return false;
    }
    if (output_.canRewrite()) {
        uint8_t h[HEADER_BYTES];
        header(h, sampleRate_, channels_, static_cast<uint32_t>(dataBytes_));
        output_.rewrite(0, h, sizeof h);  // a failure shows in commit
    }
    return output_.commit(why);
}

void WavFile::discard() { output_.discard(); }

}  // namespace qf
