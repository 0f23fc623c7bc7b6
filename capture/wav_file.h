// wav_file.h: 16-bit PCM WAV files, written under a temporary name beside the final one and
// renamed into place only when complete, so a failed capture never leaves half a file and
// never replaces an existing one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qf {

class WavFile {
public:
    ~WavFile();
    bool open(const std::string& path, int sampleRate, int channels, std::string& why);
    bool append(const int16_t* samples, std::size_t count);  // interleaved
    // Completes the header and moves the file to its name.
    bool commit(std::string& why);
    // Drops the temporary file.
    void discard();

private:
    FILE* file_ = nullptr;
    std::string path_, temporary_;
    int sampleRate_ = 0, channels_ = 0;
    uint64_t dataBytes_ = 0;
    bool failed_ = false;
};

}  // namespace qf
