// The crash guard on Windows: a filter for exceptions no one handles while it lives.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/common/system_services.h"

namespace qf {

namespace {
constexpr int CRASHED_STATUS = 1;
const char* crashLine = nullptr;
std::atomic<bool> guarded{false};
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

LONG WINAPI onCrash(EXCEPTION_POINTERS*) {
    if (crashLine) writeErrorStreamNow(crashLine, std::strlen(crashLine));
    std::_Exit(CRASHED_STATUS);
}
}  // namespace

bool crashGuarded() { return guarded.load(std::memory_order_relaxed); }

CrashGuard::CrashGuard(const char* line) {
    crashLine = line;
    guarded.store(true, std::memory_order_relaxed);
    previousFilter = SetUnhandledExceptionFilter(onCrash);
}

CrashGuard::~CrashGuard() {
    SetUnhandledExceptionFilter(previousFilter);
    guarded.store(false, std::memory_order_relaxed);
    crashLine = nullptr;
}

}  // namespace qf
