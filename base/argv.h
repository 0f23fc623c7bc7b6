// argv.h: a C argument vector over strings, for main-style entry points and posix_spawn.
#pragma once

#include <string>
#include <vector>

namespace qf {

// Pointers to each string, then the null that ends an argv. The strings must outlive the
// vector. The cast is the C interface's: neither main-style parsers nor spawn write through it.
inline std::vector<char*> argvOf(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

}  // namespace qf
