// The standard streams on a POSIX system: descriptors 0, 1 and 2, opened on /dev/null where
// the process was started without them.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/common/standard_streams.h"

namespace qf {

namespace {
constexpr int STANDARD_STREAMS = 3;  // standard input, output and error
constexpr int NO_STREAMS_STATUS = 1;

bool isOpen(int descriptor) { return fcntl(descriptor, F_GETFD) != -1 || errno != EBADF; }
}  // namespace

void openStandardStreams() {
    for (int descriptor = 0; descriptor < STANDARD_STREAMS; descriptor++) {
        if (isOpen(descriptor)) continue;
        // open takes the lowest free number, which is this one: the ones below it are open.
        int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != descriptor) _exit(NO_STREAMS_STATUS);
    }
}

}  // namespace qf
