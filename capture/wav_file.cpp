#include "capture/wav_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace qf {

namespace {
constexpr int HEADER_BYTES = 44;
constexpr int BITS_PER_SAMPLE = 16;
constexpr uint16_t FORMAT_PCM = 1;
constexpr uint64_t MAX_DATA_BYTES = 0xFFFFFFFFull - HEADER_BYTES;

void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int k = 0; k < 4; k++) p[k] = uint8_t(v >> (8 * k));
}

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

WavFile::~WavFile() { discard(); }

bool WavFile::open(const std::string& path, int sampleRate, int channels, std::string& why) {
    path_ = path;
    sampleRate_ = sampleRate;
    channels_ = channels;
    std::string pattern = path + ".partial-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        why = "cannot write beside " + path + ": " + std::strerror(errno);
        return false;
    }
    temporary_ = name.data();
    // mkstemp makes the file private; the WAV gets the permissions a new file would get.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    file_ = fdopen(fd, "wb");
    uint8_t h[HEADER_BYTES];
    header(h, sampleRate, channels, 0);
    if (!file_ || std::fwrite(h, 1, sizeof h, file_) != sizeof h) {
        why = "cannot write " + temporary_ + ": " + std::strerror(errno);
        if (!file_) ::close(fd);
        discard();
        return false;
    }
    return true;
}

bool WavFile::append(const int16_t* samples, std::size_t count) {
    if (!file_ || failed_) return false;
    std::vector<uint8_t> bytes(2 * count);
    for (std::size_t i = 0; i < count; i++) put16(&bytes[2 * i], uint16_t(samples[i]));
    dataBytes_ += bytes.size();
    failed_ = dataBytes_ > MAX_DATA_BYTES ||
              std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size();
    return !failed_;
}

bool WavFile::commit(std::string& why) {
    if (!file_) {
        why = "no file is open";
        return false;
    }
    uint8_t h[HEADER_BYTES];
    header(h, sampleRate_, channels_, static_cast<uint32_t>(dataBytes_));
    bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 &&
              std::fwrite(h, 1, sizeof h, file_) == sizeof h && std::fflush(file_) == 0;
    int error = errno;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok && std::rename(temporary_.c_str(), path_.c_str()) == 0) {
        temporary_.clear();
        return true;
    }
    why = "cannot write " + path_ + ": " + std::strerror(ok ? errno : error);
    discard();
    return false;
}

void WavFile::discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace qf
