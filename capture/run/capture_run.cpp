// One capture run: the real show on the offline platform, a tick per frame.
#include "capture/run/capture_run.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "capture/io/capture_signals.h"
#include "capture/run/capture_progress.h"
#include "music/song_timeline.h"
#include "platform/offline/offline_platform.h"
#include "scenes/render_part.h"
#include "show/part_schedule.h"
#include "show/run_program.h"

namespace qf {

namespace {

// The timeline read from the song may be a tick or so off the player's own positions: the
// drawing starts this much before the stretch's start position.
constexpr int64_t POSITION_SLACK_TICKS = 16;

constexpr int MAX_CHANNELS = 2;

struct RunState {
    RunState(const CaptureRunSettings& s, const CaptureSink& k) : settings(s), sink(k) {}
    const CaptureRunSettings& settings;
    const CaptureSink& sink;
    int64_t ticks = 0;  // ticks done since the frame loop began
    int passesInTick = 0;
    int64_t passes = 0;         // passes presented
    int64_t drawnFromPass = 0;  // passes before it are unseen: nothing is drawn in them
    bool misjudged = false;     // the stretch began sooner than its first drawn pass allowed
    bool soundLogged = false;
    bool started = false;    // reached --from
    int64_t firstTick = 0;   // tick of the first frame handed on
    int64_t nextOutput = 0;  // next output frame number
    int lastPosition = -1, lastPart = -1;
    bool stop = false, failed = false;
    bool soundStopped = false;  // the capture output rendered less than a tick
    int16_t audio[FRAMES_PER_RETRACE * MAX_CHANNELS];
    CaptureProgress progress;
    CaptureResult result;
};

// The first output frame that shows source frame r or one after it.
int64_t firstOutputFrameFor(int64_t r, int fps) {
    return (r * fps + RETRACE_RATE - 1) / RETRACE_RATE;
}

void logLine(RunState& s, int64_t r, int position, int part) {
    if (!s.settings.log) return;
    std::fprintf(s.settings.log, "frame %lld sample %lld position %d part %d\n",
                 static_cast<long long>(firstOutputFrameFor(r, s.settings.fps)),
                 static_cast<long long>(r * FRAMES_PER_RETRACE), position, part);
}

// The log's first line, once the run is sure to be the one that counts.
void logSound(RunState& s) {
    if (!s.settings.log || s.soundLogged) return;
    std::fprintf(s.settings.log, "sound module\n");
    s.soundLogged = true;
}

void endOfTick(RunState& s) {
    const PassRecord& pass = offlineLastPass();
    int position = pass.musicTime >> POSITION_SHIFT;
    int part = pass.partIndex;
    if (position > s.settings.stretch.toPosition || s.ticks >= s.settings.stretch.toTick) {
        s.stop = true;
        return;
    }
    if (!s.started && position >= s.settings.stretch.fromPosition &&
        s.ticks >= s.settings.stretch.fromTick) {
        // Its screen is what the last pass of each phase drew: they must all have been drawn
        // (or every pass, from the cleared frame buffer on).
        if (s.drawnFromPass > 0 && s.passes - s.drawnFromPass < PHASE_COUNT) {
            s.misjudged = true;
            s.stop = true;
            return;
        }
        s.started = true;
        logSound(s);
        s.firstTick = s.ticks;
        s.result.firstTick = s.ticks;
    }
    if (s.started) {
        int64_t r = s.ticks - s.firstTick;
        if (position != s.lastPosition || part != s.lastPart) logLine(s, r, position, part);
        s.lastPosition = position;
        s.lastPart = part;
        if (s.sink.frame && s.nextOutput * RETRACE_RATE / s.settings.fps == r) {
            if (!s.sink.frame(s.nextOutput, offlineVideoMemory(), offlineDac().entries))
                s.failed = true;
            s.nextOutput++;
        }
    }

    // Rendering the tick's sound moves the retrace timer on by one: the show's clock is the
    // sound's, and a tick the output could not render would leave the show standing still.
    if (offlineRenderAudioInto(s.audio, FRAMES_PER_RETRACE) != FRAMES_PER_RETRACE) {
        s.soundStopped = true;
        s.stop = true;
        return;
    }
    s.ticks++;
    if (s.started) {
        std::size_t samples = std::size_t(FRAMES_PER_RETRACE) * (s.settings.stereo ? 2 : 1);
        if (s.sink.audio && !s.sink.audio(s.audio, samples)) s.failed = true;
        s.result.sampleFrames += FRAMES_PER_RETRACE;
    }
    updateCaptureProgress(s.progress, s.ticks, part);
}

int64_t automaticLeadIn(const CaptureRunSettings& settings) {
    // The first frame is at the stretch's start tick or later, and at its start position or
    // later: it shows the passes of its own tick, which draw the last pass of every phase.
    const CaptureStretch& stretch = settings.stretch;
    int64_t start = stretch.fromTick;
    if (stretch.fromPosition > 0) {
        const std::vector<int64_t>& positions = showPositionTicks();
        if (static_cast<std::size_t>(stretch.fromPosition) < positions.size())
            start = std::max(start, positions[static_cast<std::size_t>(stretch.fromPosition)] -
                                        POSITION_SLACK_TICKS);
    }
    return std::max<int64_t>(0, (start + 1) * settings.passesPerFrame - PHASE_COUNT);
}

}  // namespace

int64_t captureEndTick(const CaptureRunSettings& settings) {
    const std::vector<int64_t>& positions = showPositionTicks();
    int64_t end = settings.stretch.toTick;
    if (static_cast<std::size_t>(settings.stretch.toPosition + 1) < positions.size())
        end = std::min(end, positions[static_cast<std::size_t>(settings.stretch.toPosition + 1)]);
    return end == NO_END_TICK ? 0 : end;
}

namespace {

// One run of the show; *misjudged when the stretch began too soon after the unseen passes.
CaptureResult runOnce(const CaptureRunSettings& settings, const CaptureSink& sink,
                      int64_t unseenPasses, bool* misjudged) {
    RunState s(settings, sink);
    // Only a progress bar needs the song's end.
    s.progress =
        startCaptureProgress(settings.progress, settings.progress ? captureEndTick(settings) : 0);
    // The show's clock is the sound's: the module player renders only when a tick asks.
    resetOfflinePlatform();
    offlineScript().soundCard = OfflineSoundCard::CAPTURE;
    s.drawnFromPass = unseenPasses == AUTOMATIC_LEAD_IN ? automaticLeadIn(settings) : unseenPasses;

    OfflineScript& script = offlineScript();
    script.keyWaiting = [&s] { return s.stop || s.failed || captureStopSignal() != 0; };
    script.framePresented = [&s] {
        ++s.passes;
        if (++s.passesInTick < s.settings.passesPerFrame) return;
        s.passesInTick = 0;
        endOfTick(s);
    };

    std::vector<std::string> args = {"quarterframe"};
    if (settings.stereo) args.push_back("-stereo");
    leaveNextPassesUnseen(s.drawnFromPass);
    int status = runProgram(std::move(args));
    leaveNextPassesUnseen(0);
    if (s.misjudged && status == 0) {
        // Nothing was handed on, nothing logged: the caller runs it again, every pass drawn.
        resetOfflinePlatform();
        *misjudged = true;
        return s.result;
    }
    logSound(s);  // a stretch with no frame at all

    finishCaptureProgress(s.progress,
                          status == 0 && !s.failed && !s.soundStopped && captureStopSignal() == 0);
    s.result.frames = s.nextOutput;
    if (settings.log)
        std::fprintf(settings.log, "frames %lld samples %lld\n",
                     static_cast<long long>(s.result.frames),
                     static_cast<long long>(s.result.sampleFrames));
    if (status != 0) {
        s.result.end = CaptureEnd::SHOW_FAILED;
        s.result.why = offlineErrorLog();
    } else if (s.soundStopped) {
        s.result.end = CaptureEnd::SHOW_FAILED;
        s.result.why = "the capture's sound output stopped rendering";
    } else if (s.failed) {
        s.result.end = CaptureEnd::SINK_FAILED;
    } else if (captureStopSignal() != 0) {
        s.result.end = CaptureEnd::INTERRUPTED;
    }
    resetOfflinePlatform();  // the script refers to this run's state
    return s.result;
}

}  // namespace

CaptureResult runCapture(const CaptureRunSettings& settings, const CaptureSink& sink) {
    bool misjudged = false;
    CaptureResult result = runOnce(settings, sink, settings.unseenPasses, &misjudged);
    if (misjudged) result = runOnce(settings, sink, 0, &misjudged);
    return result;
}

}  // namespace qf
