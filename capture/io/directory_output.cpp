// A directory of output files, replaced whole: staged beside the old files, moved in at the end.
#include "capture/io/directory_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "capture/io/output_file.h"
#include "capture/io/stream_writer.h"

namespace qf {

namespace {
constexpr std::size_t NUMBER_DIGITS = 6;
constexpr mode_t NEW_DIRECTORY_MODE = 0777;
constexpr mode_t NEW_FILE_MODE = 0666;  // less the umask, as for any new file
constexpr const char* STAGING_PATTERN = ".staging.partial-XXXXXX";
constexpr std::size_t STAGING_LETTERS = 6;  // its XXXXXX

// mkdir -p: every missing directory on the way; 0 or errno.
int makeDirectories(const std::string& dir, bool& made) {
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    std::size_t slash = dir.find_last_not_of('/');
    slash = slash == std::string::npos ? std::string::npos : dir.rfind('/', slash);
    if (slash != std::string::npos && slash > 0) {
        bool parentMade = false;
        if (int error = makeDirectories(dir.substr(0, slash), parentMade); error != 0) return error;
    }
    if (mkdir(dir.c_str(), NEW_DIRECTORY_MODE) != 0 && errno != EEXIST) return errno;
    made = true;
    return 0;
}

std::string joined(const std::string& dir, const std::string& name) {
    return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The absolute path with every link that exists resolved.
std::filesystem::path resolvedPath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return {};
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

// Swaps the two names where the system can (renameat2); elsewhere it fails with ENOSYS and
// the caller moves the file plainly.
bool exchangePaths(const std::string& from, const std::string& to) {
#ifdef QF_HAVE_RENAMEAT2
    return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0;
#else
    (void)from, (void)to;
    errno = ENOSYS;
    return false;
#endif
}
}  // namespace

std::string numberedName(std::string_view stem, int64_t number, std::string_view ext) {
    std::string digits = std::to_string(number);
    if (digits.size() < NUMBER_DIGITS) digits.insert(0, NUMBER_DIGITS - digits.size(), '0');
    return std::string(stem) + "-" + digits + "." + std::string(ext);
}

bool isNumberedName(std::string_view name, std::string_view stem, std::string_view ext) {
    if (name.size() < stem.size() + 1 + NUMBER_DIGITS + 1 + ext.size()) return false;
    if (name.substr(0, stem.size()) != stem || name[stem.size()] != '-') return false;
    std::string_view tail = name.substr(name.size() - ext.size() - 1);
    if (tail[0] != '.' || tail.substr(1) != ext) return false;
    std::string_view digits =
        name.substr(stem.size() + 1, name.size() - stem.size() - 2 - ext.size());
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return digits.size() >= NUMBER_DIGITS;
}

bool insideDirectory(const std::string& path, const std::string& dir) {
    std::filesystem::path file = resolvedPath(path), folder = resolvedPath(dir);
    if (file.empty() || folder.empty()) return false;
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty()) continue;  // a trailing slash
        if (f == file.end() || *f != *d) return false;
    }
    return f != file.end();
}

DirectoryOutput::~DirectoryOutput() {
    if (!staging_.empty() || lockFd_ >= 0) removeCreated();
}

bool DirectoryOutput::open(const std::string& dir, std::string& why, const OwnNames& ours) {
    dir_ = dir;
    auto refuse = [&](int error) {
        why = "cannot use " + shownPath(dir) + " as the output directory: " + std::strerror(error);
        removeCreated();
        return false;
    };
    if (int error = makeDirectories(dir, madeDirectory_); error != 0) return refuse(error);
    lockFd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd_ < 0) return refuse(errno);
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) return refuse(errno);
        why = shownPath(dir) +
              " is being written by another capture; run this one when that has finished, "
              "or choose another directory";
        removeCreated();
        return false;
    }
    // Every run into the directory holds its lock: a staging folder there now is one that a
    // run killed, or out of descriptors, could not take away.
    std::string prefix = STAGING_PATTERN;
    prefix.resize(prefix.size() - STAGING_LETTERS);
    for (const std::string& name : listNames()) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code error;
        if (std::filesystem::remove_all(joined(dir, name), error) > 0 && !error)
            swept_.push_back(joined(dir, name));
    }
    std::string staging = joined(dir, STAGING_PATTERN);
    if (!mkdtemp(staging.data())) return refuse(errno);
    staging_ = staging;
    tracksOwn_ = static_cast<bool>(ours);
    if (ours && !refuseForeign(ours, why)) {
        removeCreated();
        return false;
    }
    return true;
}

bool DirectoryOutput::refuseForeign(const OwnNames& ours, std::string& why) {
    std::ifstream list(joined(dir_, MANIFEST_NAME));
    for (std::string name; std::getline(list, name);) listed_.insert(name);
    std::string first;
    std::size_t foreign = 0;
    for (const std::string& name : listNames()) {
        if (!ours(std::string_view(name))) continue;
        // As for a single file (and cp): one the user may not write is not replaced or taken
        // away, though the folder allows it.
        std::string path = joined(dir_, name);
        if (access(path.c_str(), W_OK) != 0 && errno == EACCES) {
            why = "cannot write " + shownPath(path) + ": " + std::strerror(errno);
            return false;
        }
        if (!listed_.count(name) && foreign++ == 0) first = name;
    }
    if (foreign == 0) return true;
    why = shownPath(dir_) + " holds " + shownPath(first) +
          (foreign > 1 ? " and " + std::to_string(foreign - 1) + " more files" : "") +
          " of this job's naming that no capture wrote; nothing is changed: move " +
          (foreign > 1 ? "them" : "it") + " away, or choose another directory";
    return false;
}

bool DirectoryOutput::writeManifest(const std::set<std::string>& removed, std::string& why) {
    std::string list;
    {
        std::lock_guard lock(mutex_);
        std::set<std::string> present = listNames();
        for (const std::string& name : listed_)
            if (present.count(name) && !removed.count(name) && !written_.count(name))
                list += name + "\n";
        for (const std::string& name : written_)
            if (name != MANIFEST_NAME) list += name + "\n";
    }
    return write(MANIFEST_NAME, list.data(), list.size(), why);
}

bool DirectoryOutput::write(const std::string& name, const void* data, std::size_t bytes,
                            std::string& why) {
    // The staging folder is the run's one temporary: its files are written as they are.
    std::string path = pathOf(name);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, NEW_FILE_MODE);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) writeAll(fd, data, bytes, &error);
    if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        why = "cannot write " + shownPath(path) + ": " + std::strerror(error);
        return false;
    }
    wrote(name);
    return true;
}

std::string DirectoryOutput::pathOf(const std::string& name) const {
    return joined(staging_, name);
}

void DirectoryOutput::wrote(const std::string& name) {
    std::lock_guard lock(mutex_);
    written_.insert(name);
}

bool DirectoryOutput::moveIntoPlace(std::string& why) {
    std::lock_guard lock(mutex_);
    // On the disk before any of it replaces what was there (where the system can say so).
#ifdef QF_HAVE_SYNCFS
    if (syncfs(lockFd_) != 0 && errno != ENOSYS) {
        why = "cannot write " + shownPath(staging_) + ": " + std::strerror(errno);
        return false;
    }
#else
    sync();  // says nothing of how it went
#endif
    // A name taken by a folder would stop the moves half way: every place is looked at first.
    for (const std::string& name : written_) {
        std::string to = joined(dir_, name);
        struct stat st;
        if (lstat(to.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            why = "cannot move " + shownPath(pathOf(name)) + " into place: " + shownPath(to) +
                  " is a directory; the folder is as it was";
            return false;
        }
    }
    // Each new file trades places with the older one, which waits in the staging folder (and
    // goes with it): a move that still fails is undone by trading back, so the folder holds
    // the older files whole or the new ones whole.
    std::vector<std::pair<std::string, bool>> moved;  // name, traded with an older file
    for (const std::string& name : written_) {
        std::string from = pathOf(name), to = joined(dir_, name);
        bool traded = exchangePaths(from, to);
        if (traded || std::rename(from.c_str(), to.c_str()) == 0) {
            moved.emplace_back(name, traded);
            continue;
        }
        why = "cannot move " + shownPath(from) + " into place: " + std::strerror(errno);
        for (auto m = moved.rbegin(); m != moved.rend(); ++m) {
            std::string back = pathOf(m->first), place = joined(dir_, m->first);
            bool undone = m->second ? exchangePaths(back, place)
                                    : std::rename(place.c_str(), back.c_str()) == 0;
            if (!undone) {
                why += "; " + shownPath(place) + " could not be put back: " + std::strerror(errno);
                return false;
            }
        }
        why += "; the folder is as it was";
        return false;
    }
    return true;
}

std::set<std::string> DirectoryOutput::listNames() const {
    std::set<std::string> names;
    DIR* d = opendir(dir_.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) names.insert(e->d_name);
    closedir(d);
    return names;
}

void DirectoryOutput::removeName(const std::string& name, std::string& failures) {
    std::string path = joined(dir_, name);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        failures += "cannot remove " + shownPath(path) + ": " + std::strerror(errno) + "\n";
}

std::string DirectoryOutput::finish() {
    std::string failures;
    if (!staging_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(staging_, error);
        if (error)
            failures = "cannot remove " + shownPath(staging_) + ": " + error.message() + "\n";
        staging_.clear();
    }
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    return failures;
}

std::string DirectoryOutput::removeCreated() {
    std::string failures = finish();
    std::lock_guard lock(mutex_);
    written_.clear();
    if (madeDirectory_) ::rmdir(dir_.c_str());  // only if now empty
    madeDirectory_ = false;
    return failures;
}

}  // namespace qf
