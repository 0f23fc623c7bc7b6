// folder_job.h: how the jobs that write a folder themselves (content, frames) end it.
#pragma once

#include <string>
#include <string_view>

#include "capture/io/directory_output.h"

namespace qf {

// A run that is not kept: what it made is removed, then message is said; returns status.
int abandonFolder(DirectoryOutput& dir, const std::string& message, int status);
// A stop signal ended the run: abandoned, with the signal's exit status.
int abandonInterruptedFolder(DirectoryOutput& dir);

// Says what a commit could not do: the move into place, or the stale files that stayed.
void reportFolderCommit(bool moved, const std::string& why);

// A complete run: its files moved into place and the older files of its own naming removed
// (ours(name) holds for them). 1 when the new files could not be moved in, else 0; either way
// what went wrong is said.
template <typename Ours>
int commitFolder(DirectoryOutput& dir, Ours ours) {
    std::string why;
    bool moved = dir.commit(ours, why);
    reportFolderCommit(moved, why);
    return moved ? 0 : 1;
}

}  // namespace qf
