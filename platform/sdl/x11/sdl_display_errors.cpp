// A display that fails under the show: an X error or a lost connection. Xlib's own handlers
// print several lines and call exit() from whichever thread met the error, and exit() then
// runs the program's destructors under a show thread that still waits for an answer from the
// main thread: it never returns. Here the show ends at once, with one line and status 1.
#include <X11/Xlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "platform/common/system_services.h"
#include "platform/sdl/sdl_display_errors.h"

namespace qf {

namespace {
constexpr int DISPLAY_FAILED_STATUS = 1;
constexpr unsigned long long BYTES_PER_MB = 1024 * 1024;

// Only what is safe wherever the error struck: a formatted line and _exit.
[[noreturn]] void endShow(const char* line, int length) {
    if (length > 0) writeErrorStreamNow(line, static_cast<std::size_t>(length));
    _exit(DISPLAY_FAILED_STATUS);
}

// A GL driver that cannot have the memory its context needs (ulimit -v) may report it only
// as an X error on the context's request (BadValue or BadAlloc): under a limit on the address
// space, the viewer is told so and how large it is.
void describeDriverRefusal(char* out, std::size_t size) {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        std::snprintf(out, size, "short of memory (the address space is limited to %llu MB)",
                      static_cast<unsigned long long>(limit.rlim_cur / BYTES_PER_MB));
    else
        std::snprintf(out, size, "short of memory or threads?");
}

int onXError(Display* display, XErrorEvent* error) {
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    char line[384];
    int length;
    if (crashGuarded()) {
        char why[128];
        describeDriverRefusal(why, sizeof why);
        length = std::snprintf(line, sizeof line,
                               "quarterframe: cannot open the display: the GL driver could not "
                               "make its context, %s: X error %s (request %d.%d)\n",
                               why, text, error->request_code, error->minor_code);
    } else {
        length = std::snprintf(line, sizeof line,
                               "quarterframe: the display failed: X error %s (request %d.%d)\n",
                               text, error->request_code, error->minor_code);
    }
    endShow(line, length);
}

int onXIoError(Display*) {
    char line[] = "quarterframe: the display failed: the connection to the X server was lost\n";
    endShow(line, sizeof line - 1);
}
}  // namespace

void installDisplayErrorHandlers() {
    // Set before SDL opens the display: SDL's own handler passes on the errors it does not
    // handle itself to the one it found, this one.
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXIoError);
}

}  // namespace qf
