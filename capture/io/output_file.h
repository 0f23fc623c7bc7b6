// output_file.h: the one way the capture writes an output, so that nothing the user had is lost
// and nothing half made is left.
//
// - A regular file (or a name not yet taken) is written as a file with no name (O_TMPFILE),
//   flushed to the disk and given its name only when complete, by a link, or by a link beside
//   it and a rename over the old one. Where the file system has no unnamed files, and for an
//   encoder that opens the file itself, it is written beside its place under a temporary name
//   instead. Either way a failed or interrupted run leaves the old file byte for byte.
// - A symbolic link is followed: its target is replaced, the link stays.
// - Anything else at the path (a device, a FIFO, a terminal) is written in place and never
//   replaced; so is one of this process's own descriptors (/dev/stdout, /dev/fd/N).
// - "-" is standard output, for the formats that can stream.
#pragma once

#include <sys/types.h>
#include <cstddef>

#include <cstdint>
#include <string>
#include <vector>

#include "capture/io/capture_signals.h"

namespace qf {

// The size of a file, 0 when it cannot be read.
uint64_t fileBytes(const std::string& path);

// The name as messages show it: a very long one is cut in the middle, and bytes a terminal
// would act on (escape codes, newlines) are written as \xNN.
std::string shownPath(const std::string& path);

// True when a and b name the same output: one file (through links too), or both standard
// output.
bool sameOutput(const std::string& a, const std::string& b);

// What a run took away that earlier runs into the same output had left behind, in one line
// ("" for nothing).
std::string leftoversNote(const std::vector<std::string>& removed);

// A whole output at once. False with *why.
bool writeOutputFile(const std::string& path, const void* data, std::size_t bytes,
                     std::string& why);

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // discards what was not committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens path for this process to write. False with *why (the system's reason) when it
    // cannot be written.
    bool open(const std::string& path, std::string& why);
    // For an output that another program writes (the encoder): the temporary file is made
    // and left empty for it, a path in place is not opened (the writer opens it).
    bool reserve(const std::string& path, std::string& why);

    // Buffered; false once a write has failed (then error() holds errno). A stop signal ends
    // a write that blocks (a FIFO nobody reads) with EINTR.
    bool write(const void* data, std::size_t bytes);
    // Overwrites bytes already written, counted from the start of this output; false where the
    // output cannot seek (a FIFO, a terminal, standard output in a pipe).
    bool rewrite(uint64_t offset, const void* data, std::size_t bytes);
    bool canRewrite() const;
    // Writes out what is buffered, so that a write that fails shows before anything is
    // committed; false once a write has failed.
    bool drain() { return error_ == 0 && (fd_ < 0 || flush()); }

    // Completes the output: flushed, synced and, when it was written beside its place,
    // renamed over it. False with *why.
    bool commit(std::string& why);
    // Drops the output: the temporary file is removed; the path itself is never touched.
    void discard();

    // Where the bytes go while the output is open: the temporary file, or the path in place.
    const std::string& writePath() const { return writePath_; }
    // The output is one of this process's descriptors (standard output): hand that to a writer.
    int streamDescriptor() const { return kind_ == Kind::DESCRIPTOR ? fd_ : -1; }
    // Written where it is (a device, a FIFO, a descriptor): nothing can be taken back.
    bool inPlace() const { return kind_ == Kind::IN_PLACE || kind_ == Kind::DESCRIPTOR; }
    int error() const { return error_; }
    // The temporaries of earlier runs into this path that opening it took away.
    const std::vector<std::string>& swept() const { return swept_; }
    const std::string& path() const { return path_; }

private:
    enum class Kind { NONE, REPLACE, IN_PLACE, DESCRIPTOR };

    bool prepare(const std::string& path, bool forUs, std::string& why);
    bool flush();
    bool fail(int error);
    void closeFd();

    Kind kind_ = Kind::NONE;
    std::string path_, target_, writePath_;
    std::vector<std::string> swept_;
    bool unnamed_ = false;  // an O_TMPFILE file, named only by commit
    int fd_ = -1;
    off_t start_ = -1;  // where this output begins in a file that can seek
    int error_ = 0;
    std::vector<uint8_t> buffer_;
};

}  // namespace qf
