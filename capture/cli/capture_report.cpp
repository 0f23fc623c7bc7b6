// The capture's messages, all in one voice on the error stream.
#include "capture/cli/capture_report.h"

#include <cstdio>

#include "capture/io/capture_signals.h"

namespace qf {

namespace {
constexpr const char* PROGRAM = "quarterframe-capture";
}  // namespace

int interruptedStatus() { return SIGNAL_STATUS_BASE + captureStopSignal(); }

void captureError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", PROGRAM, message.c_str());
}

void captureErrors(const std::string& messages) {
    for (std::size_t start = 0, end; start < messages.size(); start = end + 1) {
        end = messages.find('\n', start);
        if (end == std::string::npos) end = messages.size();
        if (end > start) captureError(messages.substr(start, end - start));
    }
}

int captureUsage(const char* job, const std::string& error, const char* usage) {
    std::fprintf(stderr, "%s %s: %s\n", PROGRAM, job, error.c_str());
    if (usage)
        std::fputs(usage, stderr);
    else
        std::fprintf(stderr, "Run '%s %s --help' for its options.\n", PROGRAM, job);
    return USAGE_STATUS;
}

}  // namespace qf
