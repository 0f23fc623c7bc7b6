// The crash guard on Windows: a filter for exceptions no one handles while it lives.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/common/system_services.h"

namespace qf {

namespace {
constexpr int CRASHED_STATUS = 1;
const char* crashLine = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

LONG WINAPI onCrash(EXCEPTION_POINTERS*) {
    if (crashLine) writeErrorStreamNow(crashLine, std::strlen(crashLine));
    std::_Exit(CRASHED_STATUS);
}
}  // namespace

CrashGuard::CrashGuard(const char* line) {
    crashLine = line;
    previousFilter = SetUnhandledExceptionFilter(onCrash);
}

CrashGuard::~CrashGuard() {
    SetUnhandledExceptionFilter(previousFilter);
    crashLine = nullptr;
}

}  // namespace qf
