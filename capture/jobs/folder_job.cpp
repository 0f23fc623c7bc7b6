// How the content and frames jobs end the folder they write.
#include "capture/jobs/folder_job.h"

#include "capture/cli/capture_output.h"
#include "capture/cli/capture_report.h"

namespace qf {

int abandonFolder(DirectoryOutput& dir, const std::string& message, int status) {
    captureErrors(dir.removeCreated());
    captureError(message);
    return status;
}

int abandonInterruptedFolder(DirectoryOutput& dir) {
    return abandonFolder(dir, "interrupted; the files this run made are removed",
                         interruptedStatus());
}

void reportFolderCommit(bool moved, const std::string& why) {
    if (moved)
        captureErrors(why);  // the stale files that stayed, if any
    else
        captureError(why);
}

}  // namespace qf
