// The standard streams on Windows: nothing to open. A process started without a standard
// handle keeps it missing: the C library marks its descriptor 0, 1 or 2 as taken all the same
// (writes to it fail quietly), and a file the program opens never becomes a standard handle
// unless SetStdHandle makes it one. So no file or pipe can end up receiving the console's lines.
#include "platform/common/standard_streams.h"

namespace qf {

void openStandardStreams() {}

}  // namespace qf
