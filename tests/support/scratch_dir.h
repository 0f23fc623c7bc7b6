// scratch_dir.h: a folder for the files one test writes, under the build tree, removed with
// everything in it when the test is done. ctest runs tests side by side in separate processes,
// so each folder is named after its test and its process.
#pragma once

#include <filesystem>
#include <string>

namespace qf {

class ScratchDir {
public:
    ScratchDir();  // created empty under build/test-scratch/
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace qf
