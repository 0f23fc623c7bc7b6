// The table of jobs: the one place that knows them all.
#include "capture/capture_jobs.h"

#include "capture/jobs/job_entries.h"

namespace qf {

const std::vector<CaptureJob>& captureJobs() {
    static const std::vector<CaptureJob> jobs = {contentJob(), framesJob(), sheetJob(),
                                                 videoJob(),   audioJob(),  pngJob()};
    return jobs;
}

}  // namespace qf
