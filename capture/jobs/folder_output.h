// folder_output.h: the output of a job that writes a folder of files itself (content, frames):
// its files written into the folder's staging and counted for the summary, then kept whole,
// with the older files of its own naming taken away, or taken away whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "capture/cli/capture_output.h"
#include "capture/io/directory_output.h"
#include "capture/io/output_file.h"

namespace qf {

class FolderOutput : public CaptureOutput {
public:
    // ours: the names of an older run's files to take away when this one is kept; none when
    // the names are fixed.
    FolderOutput(const CaptureOptions& options, bool (*ours)(std::string_view))
        : options_(options), ours_(ours) {}

    bool open(const ChapterMarks&, std::string& why) override {
        return ours_ ? dir_.open(options_.output, why, ours_) : dir_.open(options_.output, why);
    }
    bool keep(Keep what, std::string& why) override {
        if (what == Keep::WHOLE)
            return dir_.commit([this](std::string_view name) { return ours_ && ours_(name); }, why);
        why = dir_.removeCreated();
        return what == Keep::NOTHING;
    }
    std::string interruptedNote(bool) const override {
        return "interrupted; the files this run made are removed";
    }
    std::string sweptNote() const override { return leftoversNote(dir_.swept()); }
    uint64_t bytes() const override { return bytes_; }

protected:
    bool write(const std::string& name, const void* data, std::size_t bytes, std::string& why) {
        if (!dir_.write(name, data, bytes, why)) return false;
        bytes_ += bytes;
        files_++;
        return true;
    }

    const CaptureOptions& options_;
    DirectoryOutput dir_;
    int64_t files_ = 0;

private:
    bool (*ours_)(std::string_view);
    uint64_t bytes_ = 0;
};

}  // namespace qf
