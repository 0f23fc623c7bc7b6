// The table of jobs: the one place that knows them all.
#include "capture/capture_jobs.h"

#include "capture/jobs/job_entries.h"

namespace qf {

const std::vector<CaptureJob>& captureJobs() {
    static const std::vector<CaptureJob> jobs = {
        {"content", runContentJob}, {"frames", runFramesJob}, {"sheet", runSheetJob},
        {"video", runVideoJob},     {"audio", runAudioJob},   {"png", runPngJob},
    };
    return jobs;
}

}  // namespace qf
