#include "capture/capture_progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "show/frame_loop.h"

namespace qf {

namespace {
constexpr int BAR_WIDTH = 30;
constexpr auto TERMINAL_REDRAW = std::chrono::milliseconds(200);
constexpr auto PLAIN_LINE_EVERY = std::chrono::seconds(10);

std::string timeText(double seconds) {
    int s = static_cast<int>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}
}  // namespace

CaptureProgress startCaptureProgress(bool enabled, int endMusicTime) {
    CaptureProgress p;
    p.enabled = enabled;
    p.terminal = enabled && isatty(STDERR_FILENO);
    p.endMusicTime = std::max(1, endMusicTime);
    p.start = p.lastDrawn = std::chrono::steady_clock::now();
    return p;
}

void updateCaptureProgress(CaptureProgress& p, int musicTime, int part) {
    if (!p.enabled) return;
    auto now = std::chrono::steady_clock::now();
    bool partChanged = part != p.lastPart;
    p.lastPart = part;
    if (p.terminal ? now - p.lastDrawn < TERMINAL_REDRAW && !partChanged
                   : now - p.lastDrawn < PLAIN_LINE_EVERY && !(partChanged && part > 0))
        return;
    p.lastDrawn = now;

    // The whole run from position 0 counts, skipped stretch included: it takes time too.
    double done = std::clamp(static_cast<double>(musicTime) / p.endMusicTime, 0.0, 1.0);
    double elapsed = std::chrono::duration<double>(now - p.start).count();
    std::string left = done > 0.01 ? timeText(elapsed * (1 - done) / done) : "?";
    int position = musicTime >> POSITION_SHIFT;
    if (p.terminal) {
        int filled = static_cast<int>(done * BAR_WIDTH);
        std::string bar(filled, '#');
        bar.resize(BAR_WIDTH, '.');
        std::fprintf(stderr, "\r[%s] %3d%%  position %2d  part %d  %s left ", bar.c_str(),
                     static_cast<int>(done * 100), position, std::max(part, 0), left.c_str());
        p.drawn = true;
    } else {
        std::fprintf(stderr, "quarterframe-capture: %d%%, position %d, part %d, %s left\n",
                     static_cast<int>(done * 100), position, std::max(part, 0), left.c_str());
    }
    std::fflush(stderr);
}

void finishCaptureProgress(CaptureProgress& p) {
    if (p.drawn) std::fputc('\n', stderr);
    p.drawn = false;
}

}  // namespace qf
