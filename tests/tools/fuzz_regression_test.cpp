// Every input the fuzzers were seeded with (fuzz/corpus/<target>/) and every input that once
// made one of them fail (fuzz/regressions/<target>/) replays here through the same entry, under
// whatever compiler and sanitizers this suite is built with. A fault ends the test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_targets.h"

namespace qf {

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    int (*entry)(const uint8_t*, std::size_t);
};

// For gtest's test names and messages: the target's name, not its bytes.
void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

const Target TARGETS[] = {
    {"packed_image", fuzzPackedImage}, {"pbm_reader", fuzzPbmReader},
    {"glyph_sheet", fuzzGlyphSheet},   {"table_texture", fuzzTableTexture},
    {"song_source", fuzzSongSource},   {"module_image", fuzzModuleImage},
    {"s3m_writer", fuzzS3mWriter},
};

const fs::path FUZZ_DIR = fs::path(QF_SOURCE_DIR) / "fuzz";

std::vector<fs::path> inputsIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

std::vector<uint8_t> contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct FuzzInputs : ::testing::TestWithParam<Target> {};

TEST_P(FuzzInputs, ReplayWithoutFault) {
    const Target& target = GetParam();
    std::vector<fs::path> corpus = inputsIn(FUZZ_DIR / "corpus" / target.name);
    EXPECT_FALSE(corpus.empty()) << "every target has seeds in fuzz/corpus/" << target.name;
    std::vector<fs::path> inputs = corpus;
    for (const fs::path& p : inputsIn(FUZZ_DIR / "regressions" / target.name)) inputs.push_back(p);
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        std::vector<uint8_t> bytes = contents(input);
        EXPECT_EQ(target.entry(bytes.data(), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(TARGETS),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A folder named for no target would be silently skipped.
TEST(FuzzInputFolders, EachNamesATarget) {
    std::set<std::string> names;
    for (const Target& t : TARGETS) names.insert(t.name);
    for (const char* kind : {"corpus", "regressions"}) {
        if (!fs::is_directory(FUZZ_DIR / kind)) continue;
        for (const auto& entry : fs::directory_iterator(FUZZ_DIR / kind))
            EXPECT_TRUE(names.count(entry.path().filename().string())) << entry.path();
    }
    EXPECT_EQ(inputsIn(FUZZ_DIR / "libfuzzer_main").size(), std::size(TARGETS))
        << "every fuzzer's entry is replayed here";
}

}  // namespace

}  // namespace qf
