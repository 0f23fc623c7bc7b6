// The capture device of the offline platform: the module player renders only when the capture
// asks, so picture and sound come from one clock that the capture owns.
#include "capture/run/capture_audio.h"

#include "platform/offline/offline_platform.h"
#include "show/frame_loop.h"

namespace qf {

namespace {
int channels = 1;
std::size_t consumed;  // samples of the captured audio already handed out
}  // namespace

bool captureAudioIsReal() { return true; }

bool captureAudioOpen(bool stereo) {
    channels = stereo ? 2 : 1;
    consumed = 0;
    offlineScript().soundCard = OfflineSoundCard::CAPTURE;
    return true;
}

void captureAudioAdvanceTick(std::vector<int16_t>& out) {
    int rendered = offlineRenderAudio(FRAMES_PER_RETRACE);
    const std::vector<int16_t>& audio = offlineCapturedAudio();
    out.insert(out.end(), audio.begin() + static_cast<std::ptrdiff_t>(consumed), audio.end());
    consumed = audio.size();
    // A tick always holds 630 frames and moves the timeline by one, even if the output did
    // not render (it is only closed after the show): the capture must never stand still.
    std::size_t wanted = static_cast<std::size_t>(FRAMES_PER_RETRACE - rendered) * channels;
    out.insert(out.end(), wanted, 0);
    if (rendered == 0) onRetrace();
}

void captureAudioClose() {
    channels = 1;
    consumed = 0;
}

}  // namespace qf
