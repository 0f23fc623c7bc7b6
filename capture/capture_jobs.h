// capture_jobs.h: the jobs of quarterframe-capture, by the name the command line gives them,
// in the order the program's usage lists them.
#pragma once

#include <vector>

#include "capture/cli/capture_output.h"

namespace qf {

const std::vector<CaptureJob>& captureJobs();

}  // namespace qf
