// Writing an output so that nothing the user had is lost: beside it, then renamed over it.
#include "capture/io/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "capture/io/capture_signals.h"

namespace qf {

namespace {

constexpr int MAX_LINK_HOPS = 40;  // what the kernel allows a path, too
constexpr std::size_t BUFFER_BYTES = 64 * 1024;
constexpr std::size_t SHOWN_PATH_MAX = 200;
constexpr std::size_t SHOWN_HEAD = 120, SHOWN_TAIL = 60;
constexpr const char* TEMPORARY_SUFFIX = ".partial-XXXXXX";
constexpr mode_t NEW_FILE_MODE = 0666;
constexpr mode_t DEFAULT_UMASK = 022;
constexpr std::size_t TEMPLATE_LETTERS = 6;            // the XXXXXX of a temporary name
constexpr const char* PROCESS_FDS = "/proc/self/fd/";  // where an unnamed file is linked from
constexpr int TEMPORARY_ATTEMPTS = 100;

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// /dev/stdout, /dev/fd/N, /proc/self/fd/N: one of this process's own descriptors, which a
// rename would never reach (and a temporary file could not be made beside).
bool descriptorPath(const std::string& path, int& fd) {
    if (path == "-") {
        fd = STDOUT_FILENO;
        return true;
    }
    for (std::string_view prefix : {"/proc/self/fd/", "/dev/fd/"}) {
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
        const char* first = path.data() + prefix.size();
        const char* last = path.data() + path.size();
        auto [end, ec] = std::from_chars(first, last, fd);
        return ec == std::errc() && end == last && fd >= 0;
    }
    return false;
}

enum class Found { NEW_NAME, REGULAR, OTHER, DESCRIPTOR };

struct Resolved {
    Found found = Found::NEW_NAME;
    std::string target;  // the path the bytes belong at, links followed
    struct stat st {};
    int fd = -1;  // for a descriptor
};

// Follows links one at a time, so that a link's own target is what gets replaced; 0 or errno.
int resolve(const std::string& path, Resolved& r) {
    std::string p = path;
    for (int hop = 0;; hop++) {
        if (descriptorPath(p, r.fd)) {
            r.found = Found::DESCRIPTOR;
            return 0;
        }
        if (lstat(p.c_str(), &r.st) != 0) {
            if (errno != ENOENT) return errno;
            r.found = Found::NEW_NAME;  // a missing directory shows when the file is made
            r.target = p;
            return 0;
        }
        if (!S_ISLNK(r.st.st_mode)) {
            r.found = S_ISREG(r.st.st_mode) ? Found::REGULAR : Found::OTHER;
            r.target = p;
            return 0;
        }
        if (hop == MAX_LINK_HOPS) return ELOOP;
        std::vector<char> link(static_cast<std::size_t>(r.st.st_size > 0 ? r.st.st_size : 255) + 1);
        ssize_t n = readlink(p.c_str(), link.data(), link.size());
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) >= link.size()) return ENAMETOOLONG;
        std::string to(link.data(), static_cast<std::size_t>(n));
        p = to[0] == '/' ? to : directoryOf(p) + "/" + to;
    }
}

mode_t processUmask() {
    // Read, not set and put back: worker threads make files at the same time.
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "Umask:") {
            std::string value;
            status >> value;
            return static_cast<mode_t>(std::stoul(value, nullptr, 8));
        }
    }
    return DEFAULT_UMASK;
}

// A temporary name in the target's directory that fits in a directory entry even when the
// target's own name nearly fills one.
std::string temporaryPattern(const std::string& target) {
    std::string base = baseOf(target);
    std::size_t room = NAME_MAX - std::strlen(TEMPORARY_SUFFIX);
    if (base.size() > NAME_MAX) return target + TEMPORARY_SUFFIX;  // fails as too long, as it is
    if (base.size() > room) base.resize(room);
    std::string dir = directoryOf(target);
    return (dir == "/" ? "" : dir) + "/" + base + TEMPORARY_SUFFIX;
}

std::string systemReason(int error) { return std::strerror(error); }

// The temporaries of earlier runs into target that no process holds (each run holds a lock on
// its own while it lives; a run killed, or out of descriptors, left it behind) are removed.
std::vector<std::string> sweepTemporaries(const std::string& target) {
    std::string dir = directoryOf(target), base = baseOf(temporaryPattern(target));
    std::string prefix = base.substr(0, base.size() - TEMPLATE_LETTERS);
    std::vector<std::string> removed;
    DIR* d = opendir(dir.c_str());
    if (!d) return removed;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() != base.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string path =
            target.find('/') == std::string::npos ? name : (dir == "/" ? "" : dir) + "/" + name;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(path.c_str()) == 0)
            removed.push_back(path);
        ::close(fd);
    }
    closedir(d);
    return removed;
}

// The complete unnamed file given its name: at once where the name is new; where it is taken,
// beside it under the pattern's XXXXXX filled in (in `beside`), for the rename over it.
// 0 or errno.
int nameUnnamed(int fd, const std::string& target, std::string& beside) {
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<uint64_t> counter{0};
    char source[32];
    std::snprintf(source, sizeof source, "%s%d", PROCESS_FDS, fd);
    beside.clear();
    if (linkat(AT_FDCWD, source, AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != EEXIST) return errno;
    const std::string pattern = temporaryPattern(target);
    std::string& name = beside;
    for (int attempt = 0; attempt < TEMPORARY_ATTEMPTS; attempt++) {
        uint64_t x =
            (static_cast<uint64_t>(getpid()) << 32) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15u) ^
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        name = pattern;
        for (std::size_t k = name.size() - TEMPLATE_LETTERS; k < name.size(); k++, x /= 36)
            name[k] = LETTERS[x % 36];
        if (linkat(AT_FDCWD, source, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

}  // namespace

uint64_t fileBytes(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

namespace {
// A name as a terminal shows it and no more: control bytes, DEL and the C1 controls (as UTF-8,
// 0xC2 0x80..0x9F) written as \xNN, so that a name cannot move the cursor or recolour the line.
std::string printable(std::string_view text) {
    constexpr unsigned char SPACE = 0x20, DEL = 0x7F, C1_LEAD = 0xC2, C1_LAST = 0x9F;
    std::string shown;
    for (std::size_t i = 0; i < text.size(); i++) {
        auto c = static_cast<unsigned char>(text[i]);
        bool c1 = c == C1_LEAD && i + 1 < text.size() &&
                  static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                  static_cast<unsigned char>(text[i + 1]) <= C1_LAST;
        if (c >= SPACE && c != DEL && !c1) {
            shown += text[i];
            continue;
        }
        std::size_t bytes = c1 ? 2 : 1;
        for (std::size_t b = 0; b < bytes; b++) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(text[i + b]));
            shown += hex;
        }
        i += bytes - 1;
    }
    return shown;
}
}  // namespace

std::string shownPath(const std::string& path) {
    if (path.size() <= SHOWN_PATH_MAX) return printable(path);
    // Cut between characters, not inside one.
    auto continuation = [&](std::size_t i) {
        return (static_cast<unsigned char>(path[i]) & 0xC0) == 0x80;
    };
    std::size_t head = SHOWN_HEAD, tail = path.size() - SHOWN_TAIL;
    while (head > 0 && continuation(head)) head--;
    while (tail < path.size() && continuation(tail)) tail++;
    return printable(path.substr(0, head)) + "..." + printable(path.substr(tail)) + " (" +
           std::to_string(path.size()) + " bytes)";
}

bool sameOutput(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct Identity {
        bool known = false;
        dev_t dev = 0;
        ino_t ino = 0;
        std::string path;
    };
    auto identify = [](const std::string& p) {
        Identity id;
        Resolved r;
        if (resolve(p, r) != 0) {
            id.path = p;
            return id;
        }
        struct stat st;
        if (r.found == Found::DESCRIPTOR ? fstat(r.fd, &st) == 0
                                         : stat(r.target.c_str(), &st) == 0) {
            id.known = true;
            id.dev = st.st_dev;
            id.ino = st.st_ino;
        }
        if (r.found != Found::DESCRIPTOR) {
            std::error_code error;
            std::filesystem::path absolute = std::filesystem::absolute(r.target, error);
            if (!error) id.path = std::filesystem::weakly_canonical(absolute, error);
        }
        return id;
    };
    Identity x = identify(a), y = identify(b);
    if (x.known || y.known) return x.known && y.known && x.dev == y.dev && x.ino == y.ino;
    return !x.path.empty() && x.path == y.path;
}

bool writeOutputFile(const std::string& path, const void* data, std::size_t bytes,
                     std::string& why) {
    OutputFile out;
    bool ok = out.open(path, why);
    if (ok && !out.write(data, bytes)) {
        why = "cannot write " + shownPath(path) + ": " + systemReason(out.error());
        ok = false;
    }
    return ok && out.commit(why);
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& path, std::string& why) {
    return prepare(path, true, why);
}

bool OutputFile::reserve(const std::string& path, std::string& why) {
    return prepare(path, false, why);
}

bool OutputFile::prepare(const std::string& path, bool forUs, std::string& why) {
    discard();
    path_ = path;
    error_ = 0;
    auto refuse = [&](int error) {
        why = "cannot write " + shownPath(path) + ": " + systemReason(error);
        error_ = error;
        closeFd();
        kind_ = Kind::NONE;
        return false;
    };
    Resolved r;
    if (int error = resolve(path, r); error != 0) return refuse(error);
    target_ = r.target;
    switch (r.found) {
    case Found::DESCRIPTOR:
        kind_ = Kind::DESCRIPTOR;
        fd_ = fcntl(r.fd, F_DUPFD_CLOEXEC, 0);
        if (fd_ < 0) return refuse(errno);
        writePath_.clear();
        start_ = lseek(fd_, 0, SEEK_CUR);
        break;
    case Found::OTHER:
        // A device or a FIFO: written where it is. Opening a FIFO waits for its reader; a stop
        // signal ends the wait.
        kind_ = Kind::IN_PLACE;
        writePath_ = target_;
        start_ = -1;
        if (forUs) {
            do {
                fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            } while (fd_ < 0 && errno == EINTR && captureStopSignal() == 0);
            if (fd_ < 0) return refuse(errno);
        }
        break;
    case Found::NEW_NAME:
    case Found::REGULAR: {
        kind_ = Kind::REPLACE;
        // As cp: a file the user may not write is not replaced, though its folder allows it.
        if (r.found == Found::REGULAR && access(target_.c_str(), W_OK) != 0) return refuse(errno);
        // A file of ours has no name until it is complete, where the file system allows it;
        // one the encoder opens itself, or one on a file system without unnamed files, is
        // written under a temporary name beside its place.
        unnamed_ = false;
#ifdef O_TMPFILE
        if (forUs && access(PROCESS_FDS, X_OK) == 0) {
            fd_ = ::open(directoryOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                         S_IRUSR | S_IWUSR);
            unnamed_ = fd_ >= 0;
        }
#endif
        swept_ = sweepTemporaries(target_);
        if (!unnamed_) {
            writePath_ = temporaryPattern(target_);
            fd_ = mkostemp(writePath_.data(), O_CLOEXEC);
            if (fd_ < 0) {
                writePath_.clear();
                return refuse(errno);
            }
            flock(fd_, LOCK_EX | LOCK_NB);  // held while it lives: no later run sweeps it
        }
        start_ = 0;
        // The new file gets what the old one had, or what a new file would get.
        static const mode_t mask = processUmask();
        if (r.found == Found::REGULAR) {
            fchmod(fd_, r.st.st_mode & 07777);
            if (fchown(fd_, r.st.st_uid, r.st.st_gid) != 0) {
                // Only root may give a file away; then the new one is the caller's.
            }
        } else {
            fchmod(fd_, NEW_FILE_MODE & ~mask);
        }
        break;
    }
    }
    buffer_.reserve(BUFFER_BYTES);
    return true;
}

bool OutputFile::fail(int error) {
    if (error_ == 0) error_ = error;
    return false;
}

bool OutputFile::flush() {
    const uint8_t* p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR && captureStopSignal() == 0) continue;
            buffer_.clear();
            return fail(errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return true;
}

bool OutputFile::write(const void* data, std::size_t bytes) {
    if (error_ != 0) return false;
    if (fd_ < 0) return fail(EBADF);
    const auto* p = static_cast<const uint8_t*>(data);
    if (buffer_.size() + bytes > BUFFER_BYTES && !flush()) return false;
    if (bytes >= BUFFER_BYTES) {
        buffer_.assign(p, p + bytes);  // written at once, not piece by piece
        return flush();
    }
    buffer_.insert(buffer_.end(), p, p + bytes);
    return true;
}

bool OutputFile::canRewrite() const {
    if (fd_ < 0) return false;
    if (kind_ == Kind::REPLACE) return true;
    struct stat st;
    int flags = fcntl(fd_, F_GETFL);
    // Standard output sent into a file by the shell: seekable, unless it appends.
    return start_ >= 0 && fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && flags >= 0 &&
           !(flags & O_APPEND);
}

bool OutputFile::rewrite(uint64_t offset, const void* data, std::size_t bytes) {
    if (error_ != 0 || !canRewrite() || !flush()) return false;
    // Counted from where this output began in the file (standard output may be past others).
    ssize_t n = pwrite(fd_, data, bytes, start_ + static_cast<off_t>(offset));
    if (n < 0) return fail(errno);
    return static_cast<std::size_t>(n) == bytes || fail(EIO);
}

bool OutputFile::commit(std::string& why) {
    auto refuse = [&](int error) {
        why = "cannot write " + shownPath(path_) + ": " + systemReason(error);
        discard();
        return false;
    };
    if (kind_ == Kind::NONE) return refuse(error_ != 0 ? error_ : EBADF);
    if (fd_ >= 0 && error_ == 0) flush();
    if (error_ != 0) return refuse(error_);
    if (kind_ == Kind::REPLACE) {
        if (fsync(fd_) != 0) return refuse(errno);
        if (unnamed_) {
            if (int error = nameUnnamed(fd_, target_, writePath_); error != 0) return refuse(error);
        }
        if (!writePath_.empty() && std::rename(writePath_.c_str(), target_.c_str()) != 0)
            return refuse(errno);
        writePath_.clear();
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) return refuse(errno);
    } else if (fd_ >= 0) {
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) return refuse(errno);
    }
    kind_ = Kind::NONE;
    return true;
}

void OutputFile::closeFd() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void OutputFile::discard() {
    closeFd();
    if (kind_ == Kind::REPLACE && !writePath_.empty()) ::unlink(writePath_.c_str());
    writePath_.clear();
    buffer_.clear();
    kind_ = Kind::NONE;
}

std::string leftoversNote(const std::vector<std::string>& removed) {
    if (removed.empty()) return "";
    if (removed.size() == 1) return "removed what an earlier run left: " + shownPath(removed[0]);
    return "removed what earlier runs left: " + shownPath(removed[0]) + " and " +
           std::to_string(removed.size() - 1) + " more";
}

}  // namespace qf
