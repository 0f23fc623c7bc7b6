// The sound system's error codes, their messages and the way out they lead to.
#include "music/sound_errors.h"

namespace qf {

namespace {
constexpr const char* MESSAGES[SOUND_ERROR_COUNT] = {
    "OK",
    "Not enough memory",
    "Memory block not allocated by the sound system",
    "Unable to measure the display refresh rate",
    "Invalid sound configuration",
    "No Sound Device answered",
    "Unable to open the Sound Device",
    "Sound system not initialized",
    "Sound system already initialized",
    "Unsupported sample type",
    "Too many instruments",
    "Invalid instrument handle",
    "Module player could not start the module",
    "No module is playing",
    "Unable to start the retrace timer",
    "Retrace timer not running",
    "Unable to close the Sound Device",
    "Module image shorter than its header",
    "Module image has more than 32 channels",
    "Module image ends inside its order list",
    "Module image ends inside its instrument records",
    "Module image has a pattern shorter than its length field",
    "Module image ends inside a pattern",
    "Module image ends inside its instrument flags",
    "Module image ends inside a sample",
};
}  // namespace

const char* soundErrorMessage(SoundError code) {
    return code < SOUND_ERROR_COUNT ? MESSAGES[code] : "Undefined error";
}

}  // namespace qf
