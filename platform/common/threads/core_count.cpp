// The cores this process may run on, for the platforms that have threads.
#include <sched.h>

#include <thread>

#include "base/platform.h"

namespace qf {

int platformCoreCount() {
    // The cores this process may run on (taskset, containers), not the machine's total.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace qf
