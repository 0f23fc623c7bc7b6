// The --log file: written through an OutputFile, so an older log is replaced only by a whole one.
#include "capture/cli/capture_log.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qf {

namespace {
// The log is written with fprintf by the capture; this hands its bytes to the output.
ssize_t writeToOutput(void* output, const char* data, std::size_t bytes) {
    return static_cast<OutputFile*>(output)->write(data, bytes) ? static_cast<ssize_t>(bytes) : -1;
}
}  // namespace

CaptureLog::~CaptureLog() {
    if (file_) std::fclose(file_);
    output_.discard();
}

bool CaptureLog::open(const std::string& path, std::string& why) {
    if (path.empty()) return true;
    if (!output_.open(path, why)) {
        why += " (the log)";
        return false;
    }
    cookie_io_functions_t io{};
    io.write = writeToOutput;
    file_ = fopencookie(&output_, "w", io);
    if (!file_) {
        why = "cannot write the log " + shownPath(path) + ": " + std::strerror(errno);
        output_.discard();
    }
    return file_ != nullptr;
}

bool CaptureLog::drain(std::string& why) {
    if (!file_) return true;
    if (std::fflush(file_) == 0 && std::ferror(file_) == 0 && output_.drain()) return true;
    std::fclose(file_);
    file_ = nullptr;
    why = "cannot write the log " + shownPath(output_.path()) + ": " +
          std::strerror(output_.error() != 0 ? output_.error() : EIO);
    output_.discard();
    return false;
}

bool CaptureLog::close(std::string& why) {
    if (!drain(why)) return false;
    if (!file_) return true;
    std::fclose(file_);
    file_ = nullptr;
    if (output_.commit(why)) return true;
    why += " (the log)";
    return false;
}

}  // namespace qf
