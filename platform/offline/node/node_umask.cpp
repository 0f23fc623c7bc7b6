// Emscripten's C library starts with a umask of 0777 (Node's own is not asked), so a file made
// private and then opened up to what the umask allows (the capture's WAV writer does that)
// would end up with no permissions at all. The capture program takes Node's umask at start.
#include <emscripten.h>
#include <sys/stat.h>

namespace qf {

namespace {

EM_JS(int, nodeUmask, (), { return process.umask(); });

const bool umaskTaken = [] {
    umask(static_cast<mode_t>(nodeUmask()));
    return true;
}();

}  // namespace

}  // namespace qf
