// The console on Windows: the console window the program is given (it is a console program),
// or the files and pipes its standard handles were redirected to.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <mutex>

#include "platform/common/system_services.h"

namespace qf {

namespace {
std::mutex errorLock;
}  // namespace

void prepareConsole() {
    // The same bytes as elsewhere: no newline turned into CR LF, and text in UTF-8.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}

bool consoleIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

void writeErrorStream(std::string_view text) {
    std::lock_guard guard(errorLock);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void writeErrorStreamNow(const char* text, std::size_t length) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(length), &written, nullptr);
}

// SDL's drivers on Windows keep their complaints to its error strings: nothing to hide.
void beginQuietProbe() {}
void endQuietProbe() {}

}  // namespace qf
