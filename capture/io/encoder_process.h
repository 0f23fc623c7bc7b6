// encoder_process.h: the external encoder (ffmpeg) as a child process, started from an
// argument vector without a shell, fed through pipes, its error stream kept for the report.
//
// The child gets its own process group, so a Ctrl-C in the terminal reaches only the capture,
// which then decides whether the encoder finishes the file or is stopped.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qf {

constexpr int ENCODER_AUDIO_FD = 3;  // the child reads the audio as pipe:3

// Grows a pipe to hold bytes (a whole frame or more, so that one write puts it in and one read
// can take it out), or as far as the system lets this process: an unprivileged one only to
// fs.pipe-max-size. Never shrinks it. Returns its size.
int growPipe(int fd, std::size_t bytes);

// The full path of the first executable called name on PATH, or "" when there is none.
std::string findOnPath(const std::string& name);

class EncoderProcess {
public:
    EncoderProcess() = default;
    ~EncoderProcess();
    EncoderProcess(const EncoderProcess&) = delete;
    EncoderProcess& operator=(const EncoderProcess&) = delete;

    // args[0] is the program's name as it should see it. The child's standard input is the
    // video pipe; with audioPipe, descriptor 3 is the audio pipe; its standard output is
    // outputFd (the capture's own output as "pipe:1"), or /dev/null for -1. False with *why on
    // failure.
    bool start(const std::string& program, const std::vector<std::string>& args, bool audioPipe,
               int outputFd, std::string& why);

    // The writing ends of the two input pipes, handed to whoever feeds them: each is closed
    // by its writer as soon as its stream is complete, since ffmpeg may wait for the end of
    // one input before it reads the rest of the other.
    int takeVideoFd();
    int takeAudioFd();

    // End of input: the encoder flushes and writes the file's trailer.
    void closeInputs();
    // Stops the encoder at once (its file is then incomplete), with whatever it started.
    void kill();
    // From any thread: asks the encoder to end (SIGTERM), and kills it when it has not within
    // grace. Returns once it has ended or been killed; wait() still reaps it.
    void stop(std::chrono::milliseconds grace);
    // Waits for the encoder to end and reaps it, and kills anything it left running in its
    // process group; its wait status (see describeExit).
    int wait();
    // Waits at most this long for the encoder to end by itself; true when it has.
    bool awaitExit(std::chrono::milliseconds limit);
    // The last lines the encoder wrote on its error stream.
    std::string errorTail(int lines);
    // It has written something there (with "-loglevel error", only errors).
    bool hasErrorOutput();

private:
    void readErrors();
    void signalGroup(int signal);
    bool leaderEnded();  // under pidMutex_

    // The child is its process group's leader; until it is reaped, its number names the group
    // and no other process can take it, so signals to the group never reach a stranger.
    std::mutex pidMutex_;
    pid_t pid_ = -1;
    int videoFd_ = -1, audioFd_ = -1, errorFd_ = -1;
    int status_ = 0;
    std::thread errorReader_;
    std::atomic<int64_t> drainUntil_{0};  // steady nanoseconds; 0 while the encoder runs
    std::mutex errorMutex_;
    std::string errors_;
};

// "exit status 1", "killed by signal 9 (Killed)".
std::string describeExit(int waitStatus);
bool exitedCleanly(int waitStatus);

}  // namespace qf
