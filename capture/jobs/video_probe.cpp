// ffprobe run on a finished video, its answer read from a pipe.
#include "capture/jobs/video_probe.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "capture/io/encoder_process.h"

extern char** environ;

namespace qf {

namespace {
// The container's duration may run past the last frame by the sound's encoder delay (AAC's
// priming and its last block), never by much more.
constexpr double DURATION_TOLERANCE_SECONDS = 0.25;
constexpr std::size_t READ_BYTES = 4096;

// "key=value" lines, as ffprobe's default writer without wrappers prints them.
std::string valueOf(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}
}  // namespace

bool probeVideo(const std::string& ffprobe, const std::string& path, ProbedVideo& probed,
                std::string& why) {
    std::vector<std::string> args = {"ffprobe",
                                     "-v",
                                     "error",
                                     "-count_packets",
                                     "-select_streams",
                                     "v:0",
                                     "-show_entries",
                                     "stream=nb_read_packets:format=duration",
                                     "-of",
                                     "default=noprint_wrappers=1",
                                     "file:" + path};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        why = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int error = posix_spawn(&pid, ffprobe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (error != 0) {
        ::close(out[0]);
        why = "cannot start " + ffprobe + ": " + std::strerror(error);
        return false;
    }
    std::string text;
    char buffer[READ_BYTES];
    for (;;) {
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::string frames = valueOf(text, "nb_read_packets"), seconds = valueOf(text, "duration");
    if (!exitedCleanly(status) || frames.empty() || frames == "N/A") {
        why = "ffprobe cannot read it, " + describeExit(status);
        return false;
    }
    probed.frames = std::strtoll(frames.c_str(), nullptr, 10);
    probed.seconds =
        seconds.empty() || seconds == "N/A" ? -1 : std::strtod(seconds.c_str(), nullptr);
    return true;
}

std::string missingFromVideo(const ProbedVideo& probed, int64_t frames, int fps) {
    double want = static_cast<double>(frames) / fps;
    std::ostringstream said;
    if (probed.frames != frames)
        said << probed.frames << " of its " << frames << " frames";
    else if (probed.seconds < 0 || std::fabs(probed.seconds - want) > DURATION_TOLERANCE_SECONDS)
        said << "a duration of " << probed.seconds << " s for " << want << " s of frames";
    return said.str();
}

}  // namespace qf
