// A directory of output files: made when missing, cleaned of what a failed run made.
#include "capture/io/directory_output.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "capture/io/output_file.h"

namespace qf {

namespace {
constexpr std::size_t NUMBER_DIGITS = 6;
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

bool DirectoryOutput::open(const std::string& dir, std::string& why) {
    dir_ = dir;
    std::error_code error;
    madeDirectory_ = std::filesystem::create_directories(dir, error);
    if (error) {
        why = "cannot use " + shownPath(dir) + " as the output directory: " + error.message();
        return false;
    }
    return true;
}

std::string DirectoryOutput::pathOf(const std::string& name) const {
    return dir_.empty() || dir_.back() == '/' ? dir_ + name : dir_ + "/" + name;
}

void DirectoryOutput::wrote(const std::string& name, bool created) {
    std::lock_guard lock(mutex_);
    written_.insert(name);
    if (created) created_.insert(name);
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
    std::string path = pathOf(name);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        failures += "cannot remove " + shownPath(path) + ": " + std::strerror(errno) + "\n";
}

std::string DirectoryOutput::removeCreated() {
    std::lock_guard lock(mutex_);
    std::string failures;
    for (const std::string& name : created_) removeName(name, failures);
    created_.clear();
    if (madeDirectory_) ::rmdir(dir_.c_str());  // only if now empty
    return failures;
}

}  // namespace qf
