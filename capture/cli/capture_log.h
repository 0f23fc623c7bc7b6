// capture_log.h: the --log file, when one was asked for: written as every output is, so it
// replaces an older log only when the run it tells of is kept.
#pragma once

#include <cstdio>
#include <string>

#include "capture/io/output_file.h"

namespace qf {

class CaptureLog {
public:
    ~CaptureLog();                                         // a log not closed is dropped
    bool open(const std::string& path, std::string& why);  // "" for none; false with why
    FILE* file() const { return file_; }
    // Every line written out, before the output the log tells of is kept: false with why
    // (the log then dropped) when it could not be.
    bool drain(std::string& why);
    bool close(std::string& why);  // false with why when the log was not written

private:
    FILE* file_ = nullptr;
    OutputFile output_;
};

}  // namespace qf
