// The stop signals: the first asks, the third ends the capture at once; what it must do first
// is tried in a child process, since it ends the process it arrives in.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "capture/io/capture_signals.h"
#include "tests/support/scratch_dir.h"

namespace qf {

namespace {

namespace fs = std::filesystem;

constexpr unsigned ENCODER_SECONDS = 10;

void touch(const fs::path& path) { std::ofstream(path) << "partial"; }

// Runs body in a child process and returns its wait status.
template <class Body>
int inChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

}  // namespace

struct StopSignalCase {
    int first, second, third;
};

class StopSignals : public ::testing::TestWithParam<StopSignalCase> {};

// The first signal asks and the second is only counted: the capture ends in its own time, and
// cleans up itself. The third ends the process at once, by that signal, killing the encoder's
// group first.
TEST_P(StopSignals, OnlyTheThirdEndsTheProcessAndTheEncodersGroupFirst) {
    ScratchDir dir;
    const fs::path afterFirst = dir / "after-first", afterSecond = dir / "after-second";
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const StopSignalCase c = GetParam();
    // The encoder is the child's child: once the child has ended, it is ours to reap.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    int status = inChild([&] {
        installCaptureSignalHandlers();
        pid_t encoder = fork();
        if (encoder == 0) {
            setpgid(0, 0);
            alarm(ENCODER_SECONDS);  // a fault leaves no process behind for long
            pause();
            _exit(0);
        }
        setpgid(encoder, encoder);
        guardCaptureChildGroup(encoder);
        (void)!write(pipeEnds[1], &encoder, sizeof encoder);
        raise(c.first);
        if (captureStopSignal() == c.first) touch(afterFirst);
        raise(c.second);
        if (captureStopSignal() == c.first) touch(afterSecond);
        raise(c.third);
        _exit(0);  // not reached
    });
    pid_t encoder = 0;
    ASSERT_EQ(read(pipeEnds[0], &encoder, sizeof encoder), static_cast<ssize_t>(sizeof encoder));
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.third);
    EXPECT_TRUE(fs::exists(afterFirst)) << "the first signal ended the process";
    EXPECT_TRUE(fs::exists(afterSecond)) << "the second signal ended the process";
    int encoderStatus = 0;
    EXPECT_EQ(waitpid(encoder, &encoderStatus, 0), encoder);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_TRUE(WIFSIGNALED(encoderStatus) && WTERMSIG(encoderStatus) == SIGKILL)
        << "the encoder's group outlived the capture";
}

INSTANTIATE_TEST_SUITE_P(Sequences, StopSignals,
                         ::testing::Values(StopSignalCase{SIGINT, SIGINT, SIGINT},
                                           StopSignalCase{SIGINT, SIGTERM, SIGHUP},
                                           StopSignalCase{SIGTERM, SIGHUP, SIGTERM}));

// While a folder is being moved into place, the signal that would end the process waits until
// the move is done.
TEST(StopSignalHeld, WaitsForTheMoveIntoPlace) {
    ScratchDir dir;
    const fs::path moved = dir / "moved";
    int status = inChild([&] {
        installCaptureSignalHandlers();
        raise(SIGINT);
        raise(SIGINT);
        {
            CaptureSignalHold hold;
            raise(SIGINT);
            touch(moved);
        }
        _exit(0);  // not reached: the held signal ends it as the hold ends
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_TRUE(fs::exists(moved));
}

}  // namespace qf
