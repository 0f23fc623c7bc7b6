// The pictures folder on a POSIX desktop, found as xdg-user-dir finds it, and new files in it
// made with O_EXCL, so that a file that appeared meanwhile is never written over.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/common/system_services.h"
#include "platform/posix/xdg_pictures_folder.h"

namespace qf {

namespace {
constexpr mode_t NEW_FOLDER_MODE = 0755, NEW_FILE_MODE = 0644;
// The longest name writeNewFile gives: quarterframe-…m…s-1000.png, with minutes to spare.
constexpr std::size_t SCREENSHOT_NAME_ROOM = 64;

bool isFolder(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether a screenshot can be written in the folder: its path, with a name in it, within the
// system's limit on a path, and each of its names within the limit on a name. A folder path
// past them (a runaway user-dirs.dirs) is never made, not even in part.
bool usableFolderPath(const std::string& path) {
    if (path.size() + 1 + SCREENSHOT_NAME_ROOM >= PATH_MAX) return false;
    for (std::size_t start = 0; start < path.size();) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash - start > NAME_MAX) return false;
        start = slash + 1;
    }
    return true;
}

// mkdir -p: every missing folder on the way.
bool makeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (!isFolder(part) && mkdir(part.c_str(), NEW_FOLDER_MODE) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos) return isFolder(path);
    }
}

// XDG_PICTURES_DIR="$HOME/Pictures" from user-dirs.dirs: a path in double quotes, absolute or
// starting with $HOME/, backslash escaping the next character. "" when the file says nothing.
std::string userDirsPictures(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line, found;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value;
        bool closed = false;
        for (std::size_t i = start + key.size(); i < line.size(); i++) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        if (!closed) continue;
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (!value.empty() && value[0] == '/') found = value;  // the last line wins, as in sh
    }
    return found;
}
}  // namespace

std::string picturesFolder(const Environment& environment) {
    const char* homeValue = environment("HOME");
    std::string home = homeValue ? homeValue : "";
    const char* config = environment("XDG_CONFIG_HOME");
    std::string configHome = config && config[0] == '/' ? config : home + "/.config";

    std::string configured;
    if (!home.empty() || configHome[0] == '/')
        configured = userDirsPictures(configHome + "/user-dirs.dirs", home);
    if (configured.empty()) {
        const char* value = environment("XDG_PICTURES_DIR");
        if (value && value[0] == '/') configured = value;
    }
    if (!configured.empty() && usableFolderPath(configured) &&
        (isFolder(configured) || makeFolders(configured)))
        return configured;
    if (!home.empty() && isFolder(home + "/Pictures")) return home + "/Pictures";
    char here[PATH_MAX];
    return getcwd(here, sizeof here) ? here : ".";
}

std::string userPicturesFolder() {
    return picturesFolder([](const char* name) { return std::getenv(name); });
}

std::string pathInFolder(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

NewFile writeFileIfNew(const std::string& path, const std::vector<uint8_t>& bytes,
                       std::string& why) {
    // O_EXCL: a file that appeared meanwhile is never written over.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
    if (fd < 0 && errno == EEXIST) return NewFile::TAKEN;
    if (fd < 0) {
        why = std::strerror(errno);
        return NewFile::FAILED;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    int error = done == bytes.size() ? 0 : errno ? errno : EIO;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return NewFile::WRITTEN;
    unlink(path.c_str());  // no half picture left behind
    why = std::strerror(error);
    return NewFile::FAILED;
}

}  // namespace qf
