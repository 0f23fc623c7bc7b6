// job_entries.h: the row of the job table (capture/capture_jobs.cpp) each job file gives.
#pragma once

#include "capture/cli/capture_output.h"

namespace qf {

CaptureJob contentJob();
CaptureJob framesJob();
CaptureJob sheetJob();
CaptureJob videoJob();
CaptureJob audioJob();
CaptureJob pngJob();

}  // namespace qf
