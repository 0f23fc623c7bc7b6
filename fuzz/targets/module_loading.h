// module_loading.h: loadModuleImage on fuzzed bytes, on the offline platform with the sound
// system fresh, as start-up would call it. A refused image ends the program through
// reportSoundError, which here throws ProgramExit; the checks below hold either way.
#pragma once

#include <string>

#include "base/program_exit.h"
#include "fuzz/targets/fuzz_check.h"
#include "music/module_image.h"
#include "music/sound_system.h"
#include "platform/offline/offline_platform.h"

namespace qf {

// Each input starts from the state at program start.
inline void resetSoundState() {
    resetOfflinePlatform();
    resetSoundSystem();
}

// Nothing the loader acquired outlives the program's end or freeModuleImage.
inline void checkNothingHeld() {
    SoundSystemStatus status = soundSystemStatus();
    FUZZ_CHECK(status.blocks == 0 && status.instruments == 0);
}

// True when the image loaded; false when the program ended with the sound system's error.
inline bool loadFuzzedImage(ModuleImage& image, const uint8_t* data, std::size_t size) {
    resetSoundState();
    // An exact-size copy, so ASan sees a read past the image.
    image.bytes.assign(data, data + size);
    try {
        loadModuleImage(&image);
    } catch (const ProgramExit& exit) {
        FUZZ_CHECK(exit.status == 1);
        FUZZ_CHECK(offlineErrorLog().rfind("MIDAS Error: ", 0) == 0);
        checkNothingHeld();
        return false;
    }
    return true;
}

}  // namespace qf
