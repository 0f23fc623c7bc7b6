// fuzz_check.h: a property a fuzz target insists on. A broken one is a crash like any other,
// so the fuzzer keeps the input and the regression test fails on it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace qf {

[[noreturn]] inline void fuzzFailure(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
    std::abort();
}

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : fuzzFailure(#condition, __FILE__, __LINE__))

}  // namespace qf
