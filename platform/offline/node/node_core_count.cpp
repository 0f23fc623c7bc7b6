// The capture program under Node: WebAssembly without threads, so one core.
#include "base/platform.h"

namespace qf {

int platformCoreCount() { return 1; }

}  // namespace qf
