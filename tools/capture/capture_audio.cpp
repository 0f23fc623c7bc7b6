// Silent stand-in for the capture device: one retrace per tick and 630 frames of silence.
#include "tools/capture/capture_audio.h"

#include "core/frame_loop.h"

namespace {
int channels = 1;
}

bool captureAudioIsReal() { return false; }

bool captureAudioOpen(bool stereo) {
    channels = stereo ? 2 : 1;
    return true;
}

void captureAudioAdvanceTick(std::vector<int16_t>& out) {
    out.insert(out.end(), static_cast<std::size_t>(CAPTURE_SAMPLES_PER_TICK) * channels, 0);
    onRetrace();
}

void captureAudioClose() { channels = 1; }
