// The encoder as a child process: the arguments arrive as they are (no shell), the two pipes
// reach standard input and descriptor 3, and its error stream and fate are reported.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "capture/io/encoder_process.h"
#include "capture/io/stream_writer.h"
#include "tests/support/scratch_dir.h"

namespace qf {

namespace {

namespace fs = std::filesystem;

// Processes of this group that have not ended (zombies have).
int aliveInGroup(pid_t group) {
    int alive = 0;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
        std::ifstream stat(e.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        std::size_t close = line.rfind(')');  // the name may hold spaces and parentheses
        if (close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0, pgrp = 0;
        fields >> state >> parent >> pgrp;
        if (pgrp == group && state != 'Z') alive++;
    }
    return alive;
}

struct EncoderProcessTest : ::testing::Test {
    ScratchDir scratch;
    fs::path dir = scratch.path();
    void SetUp() override { setenv("FAKE_ENCODER_OUT", dir.c_str(), 1); }
    fs::path script(const std::string& name, const std::string& body) {
        fs::path p = dir / name;
        std::ofstream(p) << "#!/bin/sh\n" << body;
        chmod(p.c_str(), 0755);
        return p;
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(EncoderProcessTest, ArgumentsAndPipesArriveUntouched) {
    fs::path fake = script("fake",
                           "printf '%s\\n' \"$@\" > \"$FAKE_ENCODER_OUT/args\"\n"
                           "cat > \"$FAKE_ENCODER_OUT/video\"\n"
                           "cat <&3 > \"$FAKE_ENCODER_OUT/audio\"\n"
                           "for i in 1 2 3 4 5; do echo \"complaint $i\" >&2; done\n"
                           "exit 3\n");
    EncoderProcess encoder;
    std::string why;
    std::vector<std::string> args = {"fake", "a b", "'q\"", "x; touch pwned", "$(id)", "file:-y"};
    ASSERT_TRUE(encoder.start(fake, args, true, -1, why)) << why;
    int video = encoder.takeVideoFd(), audio = encoder.takeAudioFd();
    ASSERT_TRUE(writeAll(video, "VIDEO", 5));
    ASSERT_TRUE(writeAll(audio, "AUDIO", 5));
    close(video);
    close(audio);
    int status = encoder.wait();

    EXPECT_EQ(describeExit(status), "exit status 3");
    EXPECT_FALSE(exitedCleanly(status));
    EXPECT_EQ(read("args"), "a b\n'q\"\nx; touch pwned\n$(id)\nfile:-y\n");
    EXPECT_EQ(read("video"), "VIDEO");
    EXPECT_EQ(read("audio"), "AUDIO");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(encoder.errorTail(2), "complaint 4\ncomplaint 5");
    EXPECT_EQ(encoder.errorTail(9),
              "complaint 1\ncomplaint 2\ncomplaint 3\ncomplaint 4\ncomplaint 5");
}

TEST_F(EncoderProcessTest, AKilledOrVanishedEncoderIsReported) {
    EncoderProcess stuck;
    std::string why;
    ASSERT_TRUE(stuck.start(script("stuck", "exec sleep 30\n"), {"stuck"}, false, -1, why)) << why;
    EXPECT_FALSE(stuck.awaitExit(std::chrono::milliseconds(50)));
    stuck.kill();
    EXPECT_EQ(describeExit(stuck.wait()), "killed by signal 9 (Killed)");

    // An encoder that quit early: writing to it fails instead of killing the capture.
    EncoderProcess quitter;
    ASSERT_TRUE(quitter.start(script("quitter", "exit 0\n"), {"quitter"}, false, -1, why)) << why;
    ASSERT_TRUE(quitter.awaitExit(std::chrono::seconds(10)));
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<uint8_t> frame(1 << 20);
    int error = 0;
    int video = quitter.takeVideoFd();
    EXPECT_FALSE(writeAll(video, frame.data(), frame.size(), &error));
    close(video);
    EXPECT_EQ(error, EPIPE);
    std::signal(SIGPIPE, SIG_DFL);
}

TEST_F(EncoderProcessTest, StopEndsAnEncoderAndWhatItStartedEvenIfItIgnoresSigterm) {
    // The pid file says the encoder is ready for the signal, so whatever it does about SIGTERM
    // comes before it is written: a stop may follow at once.
    struct Case {
        const char* what;
        const char* setup;
        const char* body;
        const char* exit;
    };
    const Case cases[] = {
        {"ends on SIGTERM", "", "sleep 600\n", "killed by signal 15 (Terminated)"},
        {"ignores SIGTERM", "trap '' TERM\n", "while :; do sleep 1; done\n",
         "killed by signal 9 (Killed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string body = std::string(c.setup) + "echo $$ > \"$FAKE_ENCODER_OUT/pid\"\n" + c.body;
        EncoderProcess encoder;
        std::string why;
        ASSERT_TRUE(encoder.start(script("hanging", body), {"hanging"}, false, -1, why)) << why;
        while (read("pid").empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pid_t group = std::stoi(read("pid"));
        auto begun = std::chrono::steady_clock::now();
        std::thread stopper([&] { encoder.stop(std::chrono::milliseconds(200)); });
        EXPECT_EQ(describeExit(encoder.wait()), c.exit);
        stopper.join();
        EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(2));
        // Nothing of its group is left alive: not the shell, not its sleep (a killed process
        // takes a moment to go; one left as a zombie for init to reap is gone).
        int alive = 0;
        for (int tries = 0; tries < 100 && (alive = aliveInGroup(group)) > 0; tries++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(alive, 0) << "the encoder's process group is still there";
        fs::remove(dir / "pid");
    }
}

TEST_F(EncoderProcessTest, AnErrorStreamHeldByAProcessThatLeftTheGroupIsNotWaitedFor) {
    // The encoder ends, but a process it started in a session of its own keeps its error
    // stream open for twenty seconds: what the encoder said is still read, the rest not waited
    // for.
    EncoderProcess encoder;
    std::string why;
    ASSERT_TRUE(encoder.start(script("escapes",
                                     "setsid sleep 20 </dev/null >/dev/null &\n"
                                     "echo $! > \"$FAKE_ENCODER_OUT/escaped\"\n"
                                     "echo 'last words' >&2\n"
                                     "exit 3\n"),
                              {"escapes"}, false, -1, why))
        << why;
    auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(describeExit(encoder.wait()), "exit status 3");
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(2));
    EXPECT_EQ(encoder.errorTail(1), "last words");
    std::string escaped = read("escaped");
    if (!escaped.empty()) ::kill(std::stoi(escaped), SIGKILL);
}

TEST_F(EncoderProcessTest, FindsOnlyExecutablesOnPath) {
    script("tool", "exit 0\n");
    std::ofstream(dir / "plain") << "not a program";
    fs::create_directories(dir / "sub" / "folder");
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", ("/nonexistent:" + (dir / "sub").string() + ":" + dir.string()).c_str(), 1);
    EXPECT_EQ(findOnPath("tool"), (dir / "tool").string());
    EXPECT_EQ(findOnPath("plain"), "");
    EXPECT_EQ(findOnPath("folder"), "");
    EXPECT_EQ(findOnPath("ffmpeg-that-is-not-there"), "");
    setenv("PATH", oldPath.c_str(), 1);
}

// A frame larger than the system lets this process ask for still gets the largest pipe it may
// have, not the default; a smaller ask never shrinks a pipe.
TEST(GrowPipeTest, AsLargeAsAskedOrAllowedAndNeverSmaller) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    int allowed = 0;
    std::ifstream("/proc/sys/fs/pipe-max-size") >> allowed;
    ASSERT_GT(allowed, 0);
    const int frame = 4 << 20;
    int size = growPipe(ends[1], frame);
    EXPECT_GE(size, std::min(frame, allowed));
    EXPECT_EQ(fcntl(ends[0], F_GETPIPE_SZ), size) << "one pipe, seen from either end";
    EXPECT_EQ(growPipe(ends[1], 4096), size);
    close(ends[0]);
    close(ends[1]);
}

}  // namespace

}  // namespace qf
