// quarterframe-capture: the show on the offline platform, for people who look at its content,
// its frames and its video.
#include <cstdio>
#include <string>
#include <string_view>

#include "PROGRAM_VERSION.h"
#include "base/standard_output.h"
#include "capture/capture_jobs.h"
#include "capture/cli/capture_report.h"
#include "platform/common/standard_streams.h"

namespace {

constexpr int JOB_COLUMN = 18;  // where each job's purpose begins in the usage

std::string usage() {
    std::string text = "usage: quarterframe-capture JOB [ARGS...]\njobs:\n";
    for (const qf::CaptureJob& job : qf::captureJobs()) {
        char line[160];
        std::snprintf(line, sizeof line, "  %-*s %s\n", JOB_COLUMN,
                      (std::string(job.name) + " " + job.synopsis).c_str(), job.purpose);
        text += line;
    }
    return text +
           "Run 'quarterframe-capture JOB --help' for a job's options,\n"
           "'quarterframe-capture --version' for the version.\n";
}

int runJob(int argc, char** argv) {
    using namespace qf;
    if (argc < 2) {
        std::fputs(usage().c_str(), stderr);
        return USAGE_STATUS;
    }
    std::string_view name = argv[1];
    if (name == "--help" || name == "-h") {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (name == "--version") {
        std::printf("quarterframe-capture %s\n", PROGRAM_VERSION);
        return 0;
    }
    for (const CaptureJob& job : captureJobs())
        if (name == job.name) return runCaptureJob(job, argc - 1, argv + 1);
    captureError("unknown job '" + std::string(name) + "'");
    std::fputs(usage().c_str(), stderr);
    return USAGE_STATUS;
}

}  // namespace

int main(int argc, char** argv) {
    qf::openStandardStreams();
    return qf::finishStandardOutput("quarterframe-capture", runJob(argc, argv));
}
