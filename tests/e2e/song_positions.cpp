// song_positions: where the embedded song reaches each order position, in audio frames at the
// mixing rate, for the end-to-end tests to compare the show's part changes against.
//
// The module goes through the sound system's own steps on the offline platform (load, the S3M
// image the player is given), then libopenmpt renders that image once through in small reads,
// independently of the show's mixer, and notes the first read at each new position.
//
//   song_positions [MONO.raw]
// prints "position P FRAME" for every position the player reaches, then "end FRAMES"; with a
// path, also writes the mono render there as raw signed 16-bit samples.
#include <libopenmpt/libopenmpt.h>

#include <cstdio>
#include <vector>

#include "music/module_image.h"
#include "music/module_s3m.h"
#include "music/sound_system.h"
#include "platform/offline/offline_platform.h"

namespace qf {

namespace {
// Fine enough to place a position within a third of a millisecond; coarse enough to be quick.
constexpr int READ_FRAMES = 16;

bool ok(SoundError error, const char* call) {
    if (error == SOUND_OK) return true;
    std::fprintf(stderr, "song_positions: %s failed (%u)\n", call, static_cast<unsigned>(error));
    return false;
}
}  // namespace

}  // namespace qf

int main(int argc, char** argv) {
    using namespace qf;
    resetOfflinePlatform();
    offlineScript().soundCard = OfflineSoundCard::CAPTURE;
    if (!ok(setSoundDefaults(), "setSoundDefaults") ||
        !ok(detectSoundDevice(), "detectSoundDevice"))
        return 1;
    outputMode = OUTPUT_MODE_MONO;
    if (!ok(initSound(), "initSound")) return 1;
    ModuleImage* image = loadModuleImage(embeddedModuleImage());
    std::vector<uint8_t> file = writeS3m(describeLoadedModule(*image));

    openmpt_module* player = openmpt_module_create_from_memory2(
        file.data(), file.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    if (!player) {
        std::fprintf(stderr, "song_positions: libopenmpt refused the module\n");
        return 1;
    }
    openmpt_module_set_repeat_count(player, 0);

    std::FILE* raw = argc > 1 ? std::fopen(argv[1], "wb") : nullptr;
    if (argc > 1 && !raw) {
        std::perror(argv[1]);
        return 1;
    }
    int16_t samples[READ_FRAMES];
    long long frames = 0;  // rendered before the current read
    int position = -1;
    for (;;) {
        std::size_t got = openmpt_module_read_mono(player, MIXING_RATE, READ_FRAMES, samples);
        if (got == 0) break;
        // A new position began within this read. Once past its last row the player falls back
        // to order 0 while the last notes ring out: only forward steps count.
        int now = openmpt_module_get_current_order(player);
        if (now > position) {
            std::printf("position %d %lld\n", now, frames);
            position = now;
        }
        if (raw) std::fwrite(samples, sizeof samples[0], got, raw);
        frames += static_cast<long long>(got);
    }
    std::printf("end %lld\n", frames);
    if (raw) std::fclose(raw);
    openmpt_module_destroy(player);
    freeModuleImage(image);
    closeSound();
    return 0;
}
