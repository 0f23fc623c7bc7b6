// capture_jobs.h: the jobs of quarterframe-capture, by the name the command line gives them.
#pragma once

#include <vector>

namespace qf {

struct CaptureJob {
    const char* name;
    int (*run)(int argc, char** argv);  // its own argv; returns the exit status
};

const std::vector<CaptureJob>& captureJobs();

}  // namespace qf
