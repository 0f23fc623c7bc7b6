// wav_file.h: 16-bit PCM WAV files, written as every capture output is (see output_file.h): a
// file is replaced only when complete, a FIFO or standard output is streamed into.
#pragma once

#include <cstdint>
#include <string>

#include "capture/io/output_file.h"

namespace qf {

class WavFile {
public:
    bool open(const std::string& path, int sampleRate, int channels, std::string& why);
    bool append(const int16_t* samples, std::size_t count);  // interleaved
    // Completes the header (where the output can seek; a stream keeps the header's "length
    // unknown") and moves the file to its name.
    bool commit(std::string& why);
    // Drops the temporary file.
    void discard();
    // The reason append failed (errno text), or "".
    std::string failure() const;
    bool inPlace() const { return output_.inPlace(); }

private:
    OutputFile output_;
    int sampleRate_ = 0, channels_ = 0;
    uint64_t dataBytes_ = 0;
    bool tooLong_ = false;
};

}  // namespace qf
