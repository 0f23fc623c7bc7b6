// A folder for one test's files under the build tree.
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace qf {

namespace {
std::string runningTestName() {
    // Null when no test is running, as for a ScratchDir made outside a test body.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return "outside-a-test";
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name)
        if (c == '/') c = '_';  // parameterised tests
    return name;
}
}  // namespace

ScratchDir::ScratchDir()
    : path_(std::filesystem::path(QF_BINARY_DIR) / "test-scratch" /
            (runningTestName() + "-" + std::to_string(getpid()))) {
    // A process id can come round again, so an earlier run may have left files under this very
    // name.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The overload with an error code reports failure without throwing; an exception leaving a
    // destructor would end the test program.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace qf
