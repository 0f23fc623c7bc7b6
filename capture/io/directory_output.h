// directory_output.h: a job whose output is a directory of files (png, frames, content). The
// directory is replaced whole or not at all: the run writes into a staging folder inside it,
// the run's one temporary, with plain writes, and only a complete run moves its files into
// place (on the disk first) and takes away the files of its own naming that it did not write
// again (the frames of a longer run before). A failed or interrupted run leaves the directory as it
// was; files of other names are never touched. While a run writes a directory, it holds a lock on
// it: a second run into the same directory is refused.
//
// A list of the files of its own naming that capture runs wrote (MANIFEST_NAME) stays in the
// directory: frame-000000.png is a common name, and another program's frames must be neither
// overwritten nor taken for an older run's. A directory holding files of the job's naming that
// are not on the list is refused, with nothing changed.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "capture/io/capture_signals.h"

namespace qf {

// stem-NNNNNN.ext (six digits or more): the numbered files of the png and frames jobs.
std::string numberedName(std::string_view stem, int64_t number, std::string_view ext);
bool isNumberedName(std::string_view name, std::string_view stem, std::string_view ext);

// True when path (a file that may not exist yet) lies inside the directory dir, through links
// too: a second output there would be taken for, or replaced with, the directory's own files.
bool insideDirectory(const std::string& path, const std::string& dir);

// The list of the files of their own naming that capture runs wrote into a directory.
constexpr const char* MANIFEST_NAME = ".quarterframe-capture-files";

class DirectoryOutput {
public:
    // True for the names of the files a job writes and may later replace or take away.
    using OwnNames = std::function<bool(std::string_view)>;

    DirectoryOutput() = default;
    ~DirectoryOutput();  // a run not committed is removed
    DirectoryOutput(const DirectoryOutput&) = delete;
    DirectoryOutput& operator=(const DirectoryOutput&) = delete;

    // Makes the directory when it is missing, locks it and makes the staging folder; refuses a
    // directory holding files for which ours(name) holds that no capture run wrote or that
    // the user may not write. False with *why.
    bool open(const std::string& dir, std::string& why, const OwnNames& ours = nullptr);
    // The staging folders of earlier runs that opening it took away.
    const std::vector<std::string>& swept() const { return swept_; }
    // Where this run writes the file called name: in the staging folder.
    std::string pathOf(const std::string& name) const;
    // Thread-safe: the file called name written whole into the staging folder. False with why.
    bool write(const std::string& name, const void* data, std::size_t bytes, std::string& why);
    // Thread-safe: a file of this name was written.
    void wrote(const std::string& name);
    // After a complete run: moves the files written into place, then removes the files for
    // which ours(name) holds, that a capture run wrote and that were not written in this run.
    // False with *why when the new files could not be moved in (the directory then holds the
    // older files, as before); otherwise *why holds what could not be removed, a line each (""
    // when all was).
    template <typename Ours>
    bool commit(Ours ours, std::string& why) {
        CaptureSignalHold hold;  // a hard end waits for the move to end
        why.clear();
        std::set<std::string> older;
        for (const std::string& name : listNames())
            if (ours(std::string_view(name)) && listed_.count(name) && !written_.count(name))
                older.insert(name);
        // Listed before they are moved in: a run cut short in between leaves no frame of its
        // own that a later run would take for another program's.
        if ((tracksOwn_ && !writeManifest(older, why)) || !moveIntoPlace(why)) return false;
        for (const std::string& name : older) removeName(name, why);
        why += finish();
        return true;
    }
    // After a failed or interrupted run: the staging folder goes, and the directory when this
    // run made it and it is empty now. Returns what could not be removed, as above.
    std::string removeCreated();

private:
    bool refuseForeign(const OwnNames& ours, std::string& why);
    bool writeManifest(const std::set<std::string>& removed, std::string& why);
    bool moveIntoPlace(std::string& why);
    std::set<std::string> listNames() const;
    void removeName(const std::string& name, std::string& failures);
    std::string finish();  // the staging folder removed, the lock let go; what failed

    std::string dir_, staging_;
    bool madeDirectory_ = false;
    int lockFd_ = -1;
    std::mutex mutex_;
    std::set<std::string> written_;
    std::vector<std::string> swept_;
    std::set<std::string> listed_;  // on the list when the run began
    bool tracksOwn_ = false;        // open was told the job's naming: the list is kept
};

}  // namespace qf
