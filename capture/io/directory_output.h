// directory_output.h: a job whose output is a directory of files (png, frames, content). Each
// file is written as every output is (see output_file.h); the directory remembers which names
// this run made, so that a failed or interrupted run takes away only those, and a complete run
// takes away the files of its own naming that it did not write again (the frames of a longer
// run before).
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace qf {

// stem-NNNNNN.ext (six digits or more): the numbered files of the png and frames jobs.
std::string numberedName(std::string_view stem, int64_t number, std::string_view ext);
bool isNumberedName(std::string_view name, std::string_view stem, std::string_view ext);

class DirectoryOutput {
public:
    // Makes the directory when it is missing. False with *why.
    bool open(const std::string& dir, std::string& why);
    std::string pathOf(const std::string& name) const;
    // Thread-safe: a file of this name was written, created says whether the name was new.
    void wrote(const std::string& name, bool created);
    // After a complete run: removes the files for which ours(name) holds and that were not
    // written in this run. Returns what could not be removed, a line each ("" when all was).
    template <typename Ours>
    std::string removeStale(Ours ours) {
        std::string failures;
        for (const std::string& name : listNames())
            if (ours(std::string_view(name)) && !written_.count(name)) removeName(name, failures);
        return failures;
    }
    // After a failed or interrupted run: removes the files this run made, and the directory
    // when this run made it and it is empty now. Returns what could not be removed, as above.
    std::string removeCreated();

private:
    std::set<std::string> listNames() const;
    void removeName(const std::string& name, std::string& failures);

    std::string dir_;
    bool madeDirectory_ = false;
    std::mutex mutex_;
    std::set<std::string> written_, created_;
};

}  // namespace qf
