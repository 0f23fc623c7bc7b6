// quarterframe-capture: the show on the offline platform, for people who look at its content,
// its frames and its video.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "PROGRAM_VERSION.h"
#include "base/standard_output.h"
#include "capture/capture_jobs.h"
#include "capture/cli/capture_report.h"
#include "platform/common/standard_streams.h"

namespace qf {

namespace {
constexpr const char* USAGE =
    "usage: quarterframe-capture JOB [ARGS...]\n"
    "jobs:\n"
    "  content DIR        the precalculated tables, textures and images\n"
    "  frames DIR [...]   frames of the silent show on a virtual clock\n"
    "  sheet FILE.png     one screen of each part\n"
    "  video FILE         the show as a video file\n"
    "  audio FILE.wav     the music alone\n"
    "  png DIR            numbered PNG frames\n"
    "Run 'quarterframe-capture JOB --help' for a job's options,\n"
    "'quarterframe-capture --version' for the version.\n";
}  // namespace

}  // namespace qf

namespace {
int runJob(int argc, char** argv) {
    using namespace qf;
    if (argc < 2) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    std::string_view job = argv[1];
    if (job == "--help" || job == "-h") {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (job == "--version") {
        std::printf("quarterframe-capture %s\n", PROGRAM_VERSION);
        return 0;
    }
    for (const CaptureJob& j : captureJobs()) {
        if (job != j.name) continue;
        return j.run(argc - 1, argv + 1);
    }
    captureError("unknown job '" + std::string(job) + "'");
    std::fputs(USAGE, stderr);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    qf::openStandardStreams();
    return qf::finishStandardOutput("quarterframe-capture", runJob(argc, argv));
}
