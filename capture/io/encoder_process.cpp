// The encoder as a child process: spawned without a shell, fed through pipes, reaped.
#include "capture/io/encoder_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "base/argv.h"
#include "base/steady_nanos.h"
#include "capture/io/capture_signals.h"

extern char** environ;

namespace qf {

namespace {
constexpr std::size_t ERROR_TAIL_BYTES = 16 * 1024;
constexpr int FIRST_PRIVATE_FD = ENCODER_AUDIO_FD + 1;  // our pipe ends live above the child's
// Once the encoder has been reaped, what it wrote last is read for this long at most: a process
// it left behind outside its group (setsid) may hold the error stream open for good.
constexpr int64_t ERROR_DRAIN_NANOS = NANOS_PER_SECOND / 2;
constexpr int ERROR_POLL_MS = 50;
constexpr std::size_t ERROR_READ_BYTES = 4096;
constexpr std::size_t LAST_WORDS_READS = ERROR_TAIL_BYTES / ERROR_READ_BYTES;  // the tail kept
constexpr const char* DEFAULT_PATH = "/bin:/usr/bin";
// Frames are megabytes each: a pipe this big moves them in a few large steps instead of
// hundreds of 64 KB ones (the kernel may give less; then the default stays).
constexpr int VIDEO_PIPE_BYTES = 1 << 20;
// Pipe buffers are the kernel's own memory, counted against the user: a few frames of 4K at
// most, however large a frame the caller names.
constexpr std::size_t MAX_PIPE_BYTES = 64u << 20;
constexpr const char* PIPE_MAX_SIZE = "/proc/sys/fs/pipe-max-size";

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A pipe whose ends are close-on-exec and above the descriptors the child is given, so that
// the child keeps only what it is handed and a dup2 onto 0 or 3 always really happens.
bool makePipe(int ends[2]) {
    int raw[2];
    if (pipe2(raw, O_CLOEXEC) != 0) return false;
    int error = 0;
    for (int k = 0; k < 2; k++) {
        ends[k] =
            raw[k] >= FIRST_PRIVATE_FD ? raw[k] : fcntl(raw[k], F_DUPFD_CLOEXEC, FIRST_PRIVATE_FD);
        // A limit at or below the first private number refuses it as out of range: no
        // descriptor is left, all the same.
        if (ends[k] < 0 && error == 0) error = errno == EINVAL ? EMFILE : errno;
        if (ends[k] != raw[k]) ::close(raw[k]);
    }
    if (ends[0] >= 0 && ends[1] >= 0) return true;
    closeFd(ends[0]);
    closeFd(ends[1]);
    errno = error;
    return false;
}
}  // namespace

int growPipe(int fd, std::size_t bytes) {
    int wanted = static_cast<int>(std::min(bytes, MAX_PIPE_BYTES));
    if (fcntl(fd, F_GETPIPE_SZ) < wanted && fcntl(fd, F_SETPIPE_SZ, wanted) < 0 && errno == EPERM) {
        // Beyond what an unprivileged process may ask for: as much as it may.
        if (FILE* f = std::fopen(PIPE_MAX_SIZE, "r")) {
            int allowed = 0;
            if (std::fscanf(f, "%d", &allowed) == 1 && allowed > fcntl(fd, F_GETPIPE_SZ))
                fcntl(fd, F_SETPIPE_SZ, std::min(allowed, wanted));
            std::fclose(f);
        }
    }
    return fcntl(fd, F_GETPIPE_SZ);
}

std::string findOnPath(const std::string& name) {
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* env = std::getenv("PATH");
    std::string path = env ? env : DEFAULT_PATH;
    std::size_t begin = 0;
    for (;;) {
        std::size_t end = path.find(':', begin);
        std::string dir = path.substr(begin, end == std::string::npos ? end : end - begin);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos) return "";
        begin = end + 1;
    }
}

EncoderProcess::~EncoderProcess() {
    if (pid_ > 0) {
        kill();
        wait();
    }
    closeFd(videoFd_);
    closeFd(audioFd_);
    drainUntil_.store(steadyNanos() + ERROR_DRAIN_NANOS);
    if (errorReader_.joinable()) errorReader_.join();
    closeFd(errorFd_);
}

bool EncoderProcess::start(const std::string& program, const std::vector<std::string>& args,
                           bool audioPipe, int outputFd, std::string& why) {
    int video[2] = {-1, -1}, audio[2] = {-1, -1}, errors[2] = {-1, -1};
    auto fail = [&](const char* what, int error) {
        for (int* p : {video, audio, errors}) {
            closeFd(p[0]);
            closeFd(p[1]);
        }
        why = std::string(what) + ": " + std::strerror(error);
        return false;
    };
    if (!makePipe(video) || (audioPipe && !makePipe(audio)) || !makePipe(errors))
        return fail("cannot make a pipe", errno);
    growPipe(video[1], VIDEO_PIPE_BYTES);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, video[0], STDIN_FILENO);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    if (audioPipe) posix_spawn_file_actions_adddup2(&actions, audio[0], ENCODER_AUDIO_FD);

    // The child starts with default signal handling and nothing blocked, whatever the capture
    // ignores or catches itself, in a process group of its own.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGXFSZ}) sigaddset(&defaults, s);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    std::vector<char*> argv = argvOf(args);
    pid_t pid = -1;
    int error;
    {
        // A hard end between the child's start and its naming would end the capture
        // and leave the encoder running: it waits until the group is named.
        CaptureSignalHold untilNamed;
        error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
        if (error == 0) {
            std::lock_guard lock(pidMutex_);
            pid_ = pid;
            guardCaptureChildGroup(pid);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) return fail(("cannot start " + program).c_str(), error);

    closeFd(video[0]);
    closeFd(audio[0]);
    closeFd(errors[1]);
    videoFd_ = video[1];
    audioFd_ = audio[1];
    errorFd_ = errors[0];
    try {
        errorReader_ = std::thread([this] { readErrors(); });
    } catch (const std::system_error& e) {
        kill();
        wait();
        why = std::string("cannot start a thread: ") + e.what();
        return false;
    }
    return true;
}

void EncoderProcess::readErrors() {
    char buffer[ERROR_READ_BYTES];
    std::size_t readsPastDeadline = 0;
    for (;;) {
        // Past the deadline, what is in the pipe already is still the encoder's last words (a
        // loaded machine may not have run this thread before then): read that much, no more.
        int64_t until = drainUntil_.load();
        bool late = until != 0 && steadyNanos() > until;
        if (late && readsPastDeadline++ == LAST_WORDS_READS) return;
        pollfd ready{errorFd_, POLLIN, 0};
        int polled = poll(&ready, 1, late ? 0 : ERROR_POLL_MS);
        if (polled < 0 && errno != EINTR) return;
        if (polled == 0 && late) return;
        if (polled <= 0) continue;
        ssize_t n = ::read(errorFd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        std::lock_guard lock(errorMutex_);
        errors_.append(buffer, static_cast<std::size_t>(n));
        if (errors_.size() > 2 * ERROR_TAIL_BYTES)
            errors_.erase(0, errors_.size() - ERROR_TAIL_BYTES);
    }
}

int EncoderProcess::takeVideoFd() { return std::exchange(videoFd_, -1); }
int EncoderProcess::takeAudioFd() { return std::exchange(audioFd_, -1); }

void EncoderProcess::closeInputs() {
    closeFd(videoFd_);
    closeFd(audioFd_);
}

void EncoderProcess::signalGroup(int signal) {
    std::lock_guard lock(pidMutex_);
    if (pid_ > 0) ::kill(-pid_, signal);
}

bool EncoderProcess::leaderEnded() {
    siginfo_t info{};
    return pid_ <= 0 ||
           (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid_);
}

void EncoderProcess::kill() { signalGroup(SIGKILL); }

void EncoderProcess::stop(std::chrono::milliseconds grace) {
    constexpr auto poll = std::chrono::milliseconds(10);
    signalGroup(SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + grace;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(pidMutex_);
            if (leaderEnded()) return;
        }
        std::this_thread::sleep_for(poll);
    }
    signalGroup(SIGKILL);
}

int EncoderProcess::wait() {
    closeInputs();
    pid_t pid;
    {
        std::lock_guard lock(pidMutex_);
        pid = pid_;
    }
    if (pid > 0) {
        // Ended but not reaped yet, so that the group can still be told to go.
        siginfo_t info{};
        while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 &&
               errno == EINTR) {
        }
        std::lock_guard lock(pidMutex_);
        ::kill(-pid, SIGKILL);          // anything it started and left behind
        releaseCaptureChildGroup(pid);  // before the number can be anyone else's
        while (waitpid(pid, &status_, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    // The encoder is gone, so its error stream ends: the reader has everything. Something it
    // left in its group was killed with it; something that left the group is not waited for.
    drainUntil_.store(steadyNanos() + ERROR_DRAIN_NANOS);
    if (errorReader_.joinable()) errorReader_.join();
    closeFd(errorFd_);
    return status_;
}

bool EncoderProcess::awaitExit(std::chrono::milliseconds limit) {
    constexpr auto poll = std::chrono::milliseconds(10);
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        {
            std::lock_guard lock(pidMutex_);
            if (leaderEnded()) return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(poll);
    }
}

bool EncoderProcess::hasErrorOutput() {
    std::lock_guard lock(errorMutex_);
    return !errors_.empty();
}

std::string EncoderProcess::errorTail(int lines) {
    std::lock_guard lock(errorMutex_);
    std::size_t end = errors_.find_last_not_of("\r\n");
    if (end == std::string::npos) return "";
    std::size_t begin = end;  // walks back over whole lines
    for (int k = 0; k < lines; k++) {
        std::size_t newline = errors_.rfind('\n', begin);
        if (newline == std::string::npos) return errors_.substr(0, end + 1);
        if (k + 1 == lines || newline == 0) return errors_.substr(newline + 1, end - newline);
        begin = newline - 1;
    }
    return "";
}

std::string describeExit(int waitStatus) {
    if (WIFEXITED(waitStatus)) return "exit status " + std::to_string(WEXITSTATUS(waitStatus));
    if (WIFSIGNALED(waitStatus))
        return "killed by signal " + std::to_string(WTERMSIG(waitStatus)) + " (" +
               strsignal(WTERMSIG(waitStatus)) + ")";
    return "ended with wait status " + std::to_string(waitStatus);
}

bool exitedCleanly(int waitStatus) { return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0; }

}  // namespace qf
