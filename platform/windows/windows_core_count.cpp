// The cores this process may run on, on Windows: those of its affinity mask (start /affinity,
// a job object), within its processor group.
#include <windows.h>

#include <bitset>
#include <thread>

#include "base/platform.h"

namespace qf {

int platformCoreCount() {
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
        int n = static_cast<int>(std::bitset<sizeof process * 8>(process).count());
        if (n > 0) return n;
    }
    unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace qf
