// system_services.h: what the real-time show needs of the operating system besides SDL: the
// console, stop requests, a crash guard, the pictures folder (and the core count, which
// base/platform.h declares). platform/posix/ and platform/windows/ implement it, one of them
// picked by the build; nothing else asks which system it runs on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

// The console: standard output and the error stream of the terminal the show was started
// from (a console window of its own where the system gives it one).

// Before anything is written: a console that went away (quarterframe | head) must not end the
// show, and its bytes are the same on every system (no translated newlines, UTF-8).
void prepareConsole();
bool consoleIsTerminal();  // standard output is a terminal, not a file or a pipe
// A line on the error stream, whole; any thread.
void writeErrorStream(std::string_view text);
// The same from where only the simplest calls are safe (a signal handler, a crashed thread).
void writeErrorStreamNow(const char* text, std::size_t length);
// While SDL probes its drivers, the libraries it loads may write their own complaints straight
// to the error stream: a viewer sees only the show's lines, which say what was wrong. Any
// thread; the pairs may nest.
void beginQuietProbe();
void endQuietProbe();

// Stop requests: Ctrl-C, a request to terminate, closing the console. The first asks the show
// to stop in order; if it has not ended within a grace period, or a second request of the same
// kind comes, the process ends at once with status 128 + the request's signal number.
void installStopRequests();
int stopRequestSignal();  // the request's signal (SIGINT, SIGTERM, SIGALRM) once one came, else 0

// While a guard lives, a crash (a driver that ran out of memory or threads inside itself) ends
// the process with `line` on the error stream and status 1, instead of a dump the viewer cannot
// act on. Guards do not nest; line must outlive the guard.
class CrashGuard {
public:
    explicit CrashGuard(const char* line);
    ~CrashGuard();
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;
};
// Whether a guard lives now: an error that strikes then (an X error) is the guarded call's.
bool crashGuarded();

// The user's pictures folder (made if it is configured but missing), else the current folder.
std::string userPicturesFolder();
// folder/name, with the system's separator between them. Paths are UTF-8.
std::string pathInFolder(const std::string& folder, const std::string& name);
// Writes bytes to a new file at path, never over one that is there (TAKEN: nothing written).
// A file that could not be written whole is removed again (FAILED, with why set).
enum class NewFile { WRITTEN, TAKEN, FAILED };
NewFile writeFileIfNew(const std::string& path, const std::vector<uint8_t>& bytes,
                       std::string& why);

}  // namespace qf
