// The cores this process may run on, on a POSIX system.
#include <thread>

#include "base/platform.h"

#ifdef QF_HAVE_SCHED_GETAFFINITY
#include <sched.h>
#endif

namespace qf {

int platformCoreCount() {
#ifdef QF_HAVE_SCHED_GETAFFINITY
    // The cores this process may run on (taskset, containers), not the machine's total. Linux
    // alone says; elsewhere the machine's count stands in.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
#endif
    unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace qf
