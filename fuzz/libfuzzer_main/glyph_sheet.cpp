// libFuzzer's entry for the glyph_sheet target.
#include "fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace qf;
    return fuzzGlyphSheet(data, size);
}
