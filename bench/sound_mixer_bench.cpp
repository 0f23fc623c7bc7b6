// The mixer's cost per second of audio: the module player rendering the show's module in the
// stretches the mixer uses, with the row history and the retrace timer running.
#include <benchmark/benchmark.h>

#include "music/module_image.h"
#include "music/sound_system.h"
#include "platform/offline/offline_platform.h"

namespace qf {

namespace {

void noRetrace() {}

void BM_MixOneSecondOfTheShowsModule(benchmark::State& state) {
    bool stereoOutput = state.range(0) != 0;
    resetOfflinePlatform();
    resetSoundSystem();
    measureRefreshPeriod();
    setSoundDefaults();
    detectSoundDevice();
    if (!stereoOutput) outputMode = OUTPUT_MODE_MONO;
    initSound();
    ModuleImage* module = loadModuleImage(embeddedModuleImage());
    playModule(module);
    startRetraceTimer(refreshPeriod, noRetrace);
    for (auto _ : state) {
        // A second of audio as the SDL output pulls it: buffers of 512 frames.
        for (int i = 0; i < 44100 / 512; i++) offlineRenderAudio(512);
        state.PauseTiming();
        resetOfflineSound();  // the capture buffer would otherwise grow without end
        resetSoundSystem();
        resetOfflinePlatform();
        measureRefreshPeriod();
        setSoundDefaults();
        detectSoundDevice();
        if (!stereoOutput) outputMode = OUTPUT_MODE_MONO;
        initSound();
        module = loadModuleImage(embeddedModuleImage());
        playModule(module);
        startRetraceTimer(refreshPeriod, noRetrace);
        state.ResumeTiming();
    }
    resetSoundSystem();
}
BENCHMARK(BM_MixOneSecondOfTheShowsModule)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace qf
