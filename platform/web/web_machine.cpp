// The heap and the cores of a page: the C heap, and one thread.
#include <cstdlib>

#include "base/platform.h"

namespace qf {

void* platformAllocate(std::size_t bytes) { return std::malloc(bytes); }
void platformFree(void* block) { std::free(block); }

int platformCoreCount() { return 1; }

}  // namespace qf
