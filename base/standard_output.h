// standard_output.h: what a program says on standard output must have arrived, or the program
// did not succeed. As GNU tools do at exit: the buffered output is flushed and a failed write
// (a full disk, a closed pipe) is reported and turns a success into exit status 1.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qf {

inline int finishStandardOutput(const char* program, int status) {
    // A write that failed before (a console write flushes at once) left its reason behind.
    int earlier = errno;
    if (std::fflush(stdout) == 0) {
        if (!std::ferror(stdout)) return status;
        errno = earlier;
    }
    std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(errno != 0 ? errno : EIO));
    return status == 0 ? 1 : status;
}

}  // namespace qf
