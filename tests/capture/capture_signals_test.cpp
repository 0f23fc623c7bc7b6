// A second stop signal ends the capture at once; what it must do first is tried in a child
// process, since it ends the process it arrives in.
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

struct SecondSignalCase {
    int first, second;
};

class SecondStopSignal : public ::testing::TestWithParam<SecondSignalCase> {};

// The first signal only asks; the second removes every named temporary, a folder with what
// it holds, kills the encoder's group and ends the process by the signal itself.
TEST_P(SecondStopSignal, RemovesEveryTemporaryAndTheEncodersGroupFirst) {
    ScratchDir dir;
    const fs::path file = dir / "out.mkv.partial-x", folder = dir / ".staging.partial-y";
    const fs::path kept = dir / "forgotten.partial-z", marker = dir / "after-first";
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const SecondSignalCase c = GetParam();
    // The encoder is the child's child: once the child has ended, it is ours to reap.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    int status = inChild([&] {
        installCaptureSignalHandlers();
        touch(file);
        fs::create_directory(folder);
        touch(folder / "frame-000001.png");
        touch(kept);
        CaptureTemporary temporaryFile, temporaryFolder, renamed;
        temporaryFile.name(file.string(), false);
        temporaryFolder.name(folder.string(), true);
        renamed.name(kept.string(), false);
        renamed.forget();  // moved into place: no longer the capture's to remove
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
        if (captureStopSignal() == c.first) touch(marker);
        raise(c.second);
        _exit(0);  // not reached
    });
    pid_t encoder = 0;
    ASSERT_EQ(read(pipeEnds[0], &encoder, sizeof encoder), static_cast<ssize_t>(sizeof encoder));
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.second);
    EXPECT_TRUE(fs::exists(marker)) << "the first signal ended the process";
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(kept)) << "a forgotten name was removed";
    int encoderStatus = 0;
    EXPECT_EQ(waitpid(encoder, &encoderStatus, 0), encoder);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_TRUE(WIFSIGNALED(encoderStatus) && WTERMSIG(encoderStatus) == SIGKILL)
        << "the encoder's group outlived the capture";
}

INSTANTIATE_TEST_SUITE_P(Pairs, SecondStopSignal,
                         ::testing::Values(SecondSignalCase{SIGINT, SIGINT},
                                           SecondSignalCase{SIGINT, SIGTERM},
                                           SecondSignalCase{SIGTERM, SIGHUP}));

// While a folder is being moved into place, a second signal waits until the move is done.
TEST(SecondStopSignalHeld, WaitsForTheMoveIntoPlace) {
    ScratchDir dir;
    const fs::path moved = dir / "moved";
    int status = inChild([&] {
        installCaptureSignalHandlers();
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
