// libFuzzer's entry for the s3m_writer target.
#include "fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace qf;
    return fuzzS3mWriter(data, size);
}
