// music_fixture.h: the sound system started by hand on the offline platform, with a module
// laid out by the test's own builder.
#pragma once

#include <gtest/gtest.h>

#include <atomic>

#include "base/program_exit.h"
#include "music/module_image.h"
#include "music/play_info.h"
#include "music/sound_system.h"
#include "platform/offline/offline_platform.h"
#include "tests/support/module_image_builder.h"

namespace qf {

inline std::atomic<int> retraces;
inline void countRetrace() { retraces++; }

struct MusicTest : ::testing::Test {
    ModuleImage image;

    void SetUp() override {
        resetOfflinePlatform();
        resetSoundSystem();
        retraces = 0;
    }
    void TearDown() override { resetSoundSystem(); }

    static void ok(SoundError error) { ASSERT_EQ(error, SOUND_OK); }

    // The start-up's calls in their order, on the capture output unless the script says else.
    void startSound(const FixtureModule& module, bool stereo = false,
                    void (*onRetrace)() = countRetrace) {
        ok(measureRefreshPeriod());
        ok(setSoundDefaults());
        ok(detectSoundDevice());
        if (!stereo) outputMode = OUTPUT_MODE_MONO;
        ok(initSound());
        image.bytes = layOutModuleImage(module);
        loadModuleImage(&image);
        ok(playModule(&image));
        ok(startRetraceTimer(refreshPeriod, onRetrace));
    }

    static PlayInfo heard() {
        PlayInfo* info = nullptr;
        EXPECT_EQ(getPlayInfo(&info), SOUND_OK);
        return *info;
    }
};

// Runs `body`, which must end the program; returns the exit status (-1 if it returned).
template <typename F>
int exitStatusOf(F body) {
    try {
        body();
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
    return -1;
}

}  // namespace qf
