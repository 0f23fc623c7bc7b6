// offline_platform.h: the platform without a window, for tests and capture.
//
// Video memory and the DAC are plain arrays, the clock and the keyboard are scripted, and the
// heap can be told to refuse a block. It runs the very same start-up and frame loop as the
// real-time show.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/platform.h"
#include "platform/common/dac.h"
#include "platform/common/virtual_clock.h"  // the clock scripts use

namespace qf {

// The sound output the offline platform offers before "No Sound".
enum class OfflineSoundCard {
    CAPTURE,     // renders on demand into a buffer (offlineRenderAudio)
    REAL_TIME,   // the same buffer, but an output on its own clock: its silences are watched
    MISSING,     // not detected: the sound system takes "No Sound"
    UNOPENABLE,  // detected, but refuses to open
};

struct OfflineScript {
    std::function<int32_t()> clock;        // clock() readings; default: always 0
    std::function<bool()> keyWaiting;      // default: no key ever
    std::function<void()> framePresented;  // called after each presented frame
    int failAllocation = -1;               // index of the platformAllocate call to refuse
    bool failMode13h = false;              // pretend no display can be opened
    bool echoConsole = false;              // also write the console to stdout/stderr
    OfflineSoundCard soundCard = OfflineSoundCard::CAPTURE;
    int64_t soundCardLatency = 0;     // frames the capture output holds before they are heard
    int64_t soundCardLostAfter = -1;  // the capture output goes away after this many frames
    std::string failSoundCall;        // the sound system call (by name) that fails
    // The mixer's word that an order position begins with a frame (platformSongPositionBegins).
    std::function<void(int position, int64_t frame)> songPositionBegins;
};

OfflineScript& offlineScript();

// Back to the state at process start: no script, empty logs, text mode, DAC cleared.
void resetOfflinePlatform();

const uint8_t* offlineVideoMemory();
const Dac& offlineDac();
bool offlineInMode13h();
int offlineAllocationCount();            // platformAllocate calls so far
const std::string& offlineConsoleLog();  // everything written to standard output
const std::string& offlineErrorLog();    // everything written to the error stream

// The frame loop's passes as the seam reports them: the pass whose clock() readings these are
// (platformPassBegun), and what the last pass recorded computed (platformPassRecorded).
int32_t offlinePassBegun();
const PassRecord& offlineLastPass();

// The capture output: renders `frames` frames now, if it is open, into out (room for frames ·
// channels samples, interleaved when stereo). Returns the frames rendered.
int offlineRenderAudioInto(int16_t* out, int frames);
// The same, appended to the captured audio the tests read.
int offlineRenderAudio(int frames);
const std::vector<int16_t>& offlineCapturedAudio();
int offlineCapturedChannels();  // 0 before the capture output was opened
bool offlineSoundCardOpen();
void resetOfflineSound();
void resetOfflinePasses();

}  // namespace qf
