// The memory plan's blocks come from the C heap.
#include <cstdlib>

#include "base/platform.h"

namespace qf {

void* platformAllocate(std::size_t bytes) { return std::malloc(bytes); }
void platformFree(void* block) { std::free(block); }

}  // namespace qf
