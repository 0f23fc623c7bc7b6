// The pictures folder on Windows: the user's known folder for pictures (which the user may have
// moved, to another drive or a name in any script), and new files in it made with _O_EXCL.
// Paths are UTF-8 inside the show and UTF-16 for Windows.
#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/common/system_services.h"

namespace qf {

namespace {

std::wstring wide(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(const wchar_t* utf16) {
    int n = WideCharToMultiByte(CP_UTF8, 0, utf16, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return "";
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16, -1, out.data(), n, nullptr, nullptr);
    out.pop_back();  // the terminating zero
    return out;
}

std::string currentFolder() {
    wchar_t here[MAX_PATH];
    DWORD n = GetCurrentDirectoryW(MAX_PATH, here);
    return n > 0 && n < MAX_PATH ? narrow(here) : ".";
}
}  // namespace

std::string userPicturesFolder() {
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &path)))
        folder = narrow(path);
    CoTaskMemFree(path);
    return folder.empty() ? currentFolder() : folder;
}

std::string pathInFolder(const std::string& folder, const std::string& name) {
    return folder + "\\" + name;
}

NewFile writeFileIfNew(const std::string& path, const std::vector<uint8_t>& bytes,
                       std::string& why) {
    int fd = _wopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                    _S_IREAD | _S_IWRITE);
    if (fd < 0 && errno == EEXIST) return NewFile::TAKEN;
    if (fd < 0) {
        why = std::strerror(errno);
        return NewFile::FAILED;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        int wrote = _write(fd, bytes.data() + done, static_cast<unsigned>(bytes.size() - done));
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    int error = done == bytes.size() ? 0 : errno ? errno : EIO;
    if (_close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return NewFile::WRITTEN;
    _wunlink(wide(path).c_str());  // no half picture left behind
    why = std::strerror(error);
    return NewFile::FAILED;
}

}  // namespace qf
