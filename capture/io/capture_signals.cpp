// The stop signals of a capture and the watch that acts on them.
#include "capture/io/capture_signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace qf {

namespace {
constexpr auto WATCH_PERIOD = std::chrono::milliseconds(20);
// More than the capture ever holds at once: every worker's file, the output, the log, a folder.
constexpr int TEMPORARY_SLOTS = 256;
constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t stopSignal = 0;
std::atomic<int> holds{0};
std::atomic<int> heldSignal{0};

// One name a second signal removes. The handler copies it under a sequence count, odd while
// the slot changes, and drops a copy taken across a change.
struct Slot {
    std::atomic<bool> used{false};
    std::atomic<unsigned> version{0};
    bool folder = false;
    char path[PATH_MAX] = {};
};
Slot slots[TEMPORARY_SLOTS];

constexpr int CHILD_SLOTS = 8;
std::atomic<int> childGroups[CHILD_SLOTS];  // 0: free

// Everything here is async-signal-safe: system calls on copies of the names.
void sweepFolder(const char* path) {
#if defined(__linux__)
    // The sweep races the workers still writing into the folder; each pass removes what it
    // finds, until the folder itself can go.
    constexpr int SWEEP_PASSES = 64;
    int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    for (int pass = 0; fd >= 0 && pass < SWEEP_PASSES; pass++) {
        lseek(fd, 0, SEEK_SET);
        alignas(dirent64) char buffer[4096];
        for (ssize_t n; (n = getdents64(fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                auto* entry = reinterpret_cast<dirent64*>(buffer + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
                    unlinkat(fd, name, 0);
            }
        }
        if (rmdir(path) == 0 || errno != ENOTEMPTY) break;
    }
    if (fd >= 0) ::close(fd);
#else
    rmdir(path);
#endif
}

void removeTemporaries() {
    for (std::atomic<int>& group : childGroups)
        if (int g = group.load(); g > 0) kill(-g, SIGKILL);
    for (Slot& slot : slots) {
        unsigned before = slot.version.load();
        if (before % 2 != 0 || !slot.used.load()) continue;
        char path[PATH_MAX];
        std::memcpy(path, slot.path, sizeof path);
        bool folder = slot.folder;
        if (slot.version.load() != before) continue;
        path[PATH_MAX - 1] = '\0';
        if (path[0] == '\0') continue;
        if (folder)
            sweepFolder(path);
        else
            unlink(path);
    }
}

// The end a second signal asks for, once nothing half made is left.
void endBySignal(int signal) {
    int saved = errno;
    removeTemporaries();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    errno = saved;
    raise(signal);  // blocked while its handler runs: delivered as that returns
}

void onStopSignal(int signal) {
    if (stopSignal == 0) {
        stopSignal = signal;
        return;
    }
    if (holds.load() > 0) {
        heldSignal.store(signal);
        return;
    }
    endBySignal(signal);
}
}  // namespace

void installCaptureSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : STOP_SIGNALS) sigaddset(&action.sa_mask, signal);
    action.sa_flags = 0;
    for (int signal : STOP_SIGNALS) {
        struct sigaction previous {};
        sigaction(signal, &action, &previous);
        if (previous.sa_handler == SIG_IGN) sigaction(signal, &previous, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

int captureStopSignal() { return stopSignal; }

void clearCaptureStopSignal() { stopSignal = 0; }

bool CaptureTemporary::name(const std::string& path, bool folder) {
    forget();
    if (path.size() >= PATH_MAX) return false;
    for (int k = 0; k < TEMPORARY_SLOTS; k++) {
        Slot& slot = slots[k];
        bool free = false;
        if (!slot.used.compare_exchange_strong(free, true)) continue;
        slot.version.fetch_add(1);
        slot.folder = folder;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.version.fetch_add(1);
        slot_ = k;
        return true;
    }
    return false;
}

void CaptureTemporary::forget() {
    if (slot_ < 0) return;
    Slot& slot = slots[slot_];
    slot.version.fetch_add(1);
    // Emptied, so that a handler that finds the slot claimed again before the new name is in
    // removes nothing rather than a name this capture gave up.
    slot.path[0] = '\0';
    slot.used.store(false);
    slot.version.fetch_add(1);
    slot_ = -1;
}

void guardCaptureChildGroup(int group) {
    for (std::atomic<int>& slot : childGroups) {
        int free = 0;
        if (slot.compare_exchange_strong(free, group)) return;
    }
}

void releaseCaptureChildGroup(int group) {
    for (std::atomic<int>& slot : childGroups) {
        int held = group;
        if (slot.compare_exchange_strong(held, 0)) return;
    }
}

CaptureSignalHold::CaptureSignalHold() { holds.fetch_add(1); }

CaptureSignalHold::~CaptureSignalHold() {
    if (holds.fetch_sub(1) == 1) {
        if (int signal = heldSignal.exchange(0); signal != 0) endBySignal(signal);
    }
}

CaptureWatch::CaptureWatch(std::function<bool()> check)
    : check_(std::move(check)), thread_([this] {
          while (!done_.load() && !check_()) std::this_thread::sleep_for(WATCH_PERIOD);
      }) {}

CaptureWatch::~CaptureWatch() {
    done_.store(true);
    thread_.join();
}

}  // namespace qf
