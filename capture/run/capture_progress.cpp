// The capture's progress line: a bar on a terminal, a plain line now and then otherwise.
#include "capture/run/capture_progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "base/timing.h"
#include "scenes/parts.h"

namespace qf {

namespace {
constexpr int BAR_WIDTH = 30;
constexpr auto TERMINAL_REDRAW = std::chrono::milliseconds(200);
constexpr auto PLAIN_LINE_EVERY = std::chrono::seconds(10);
constexpr double MIN_WALL_FOR_SPEED = 0.05;  // seconds; before that the speed means nothing

std::string timeText(double seconds) {
    int s = static_cast<int>(std::max(0.0, seconds) + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

double wallSince(const CaptureProgress& p, std::chrono::steady_clock::time_point now) {
    return std::chrono::duration<double>(now - p.start).count();
}

void draw(CaptureProgress& p, int part, double wall) {
    if (p.terminal) {
        std::fprintf(stderr, "\r%s ",
                     captureProgressText(p.ticks, p.endTick, part, wall, true).c_str());
        p.drawn = true;
    } else {
        std::fprintf(stderr, "quarterframe-capture: %s\n",
                     captureProgressText(p.ticks, p.endTick, part, wall, false).c_str());
    }
    std::fflush(stderr);
}
}  // namespace

std::string captureProgressText(int64_t ticks, int64_t endTick, int part, double wall, bool bar) {
    // The whole run from the show's start counts, skipped stretch included: it takes time too.
    double showSeconds = static_cast<double>(ticks) / RETRACE_RATE;
    double endSeconds = static_cast<double>(endTick) / RETRACE_RATE;
    double done = endTick > 0 ? std::clamp(showSeconds / endSeconds, 0.0, 1.0) : 0.0;
    double speed = wall >= MIN_WALL_FOR_SPEED ? showSeconds / wall : 0.0;
    std::string text;
    if (bar) {
        std::string b(static_cast<std::size_t>(done * BAR_WIDTH), '#');
        b.resize(BAR_WIDTH, '.');
        text = "[" + b + "] ";
    }
    char line[160];
    std::snprintf(line, sizeof line, "%3d%%  %s of %s  part %d of %d  ",
                  static_cast<int>(done * 100), timeText(showSeconds).c_str(),
                  endTick > 0 ? timeText(endSeconds).c_str() : "?",
                  std::clamp(part + 1, 1, PART_COUNT), PART_COUNT);
    text += line;
    if (speed > 0) {
        std::snprintf(line, sizeof line, "%.1fx  %s left", speed,
                      endTick > 0 ? timeText((endSeconds - showSeconds) / speed).c_str() : "?");
    } else {
        std::snprintf(line, sizeof line, "?x  ? left");
    }
    return text + line;
}

CaptureProgress startCaptureProgress(bool enabled, int64_t endTick) {
    CaptureProgress p;
    p.enabled = enabled;
    p.terminal = enabled && isatty(STDERR_FILENO);
    p.endTick = std::max<int64_t>(0, endTick);
    p.start = p.lastDrawn = std::chrono::steady_clock::now();
    return p;
}

void updateCaptureProgress(CaptureProgress& p, int64_t ticks, int part) {
    if (!p.enabled) return;
    p.ticks = ticks;
    auto now = std::chrono::steady_clock::now();
    bool partChanged = part != p.lastPart;
    p.lastPart = part;
    if (p.terminal ? now - p.lastDrawn < TERMINAL_REDRAW && !partChanged
                   : now - p.lastDrawn < PLAIN_LINE_EVERY && !(partChanged && part > 0))
        return;
    p.lastDrawn = now;
    draw(p, part, wallSince(p, now));
}

void finishCaptureProgress(CaptureProgress& p, bool complete) {
    if (p.enabled && complete) {
        // The run is done: the last line says so, whatever the timeline's estimate of the end.
        p.endTick = p.ticks;
        draw(p, p.lastPart, wallSince(p, std::chrono::steady_clock::now()));
    }
    if (p.drawn) std::fputc('\n', stderr);
    p.drawn = false;
}

}  // namespace qf
