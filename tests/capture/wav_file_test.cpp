// WAV files: the header a player needs, and no file at all unless it was committed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "capture/io/wav_file.h"
#include "tests/support/scratch_dir.h"

namespace qf {

namespace {

namespace fs = std::filesystem;

struct WavFileTest : ::testing::Test {
    ScratchDir scratch;
    fs::path dir = scratch.path();
    std::vector<uint8_t> bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static uint32_t u32(const std::vector<uint8_t>& b, int at) {
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
    }
    static int u16(const std::vector<uint8_t>& b, int at) { return b[at] | b[at + 1] << 8; }
};

TEST_F(WavFileTest, HeaderAndLittleEndianSamples) {
    for (int channels : {1, 2}) {
        fs::path path = dir / ("s" + std::to_string(channels) + ".wav");
        WavFile wav;
        std::string why;
        ASSERT_TRUE(wav.open(path, 44100, channels, why)) << why;
        const int16_t samples[] = {1, -2, 0x1234, -32768};
        ASSERT_TRUE(wav.append(samples, 4));
        EXPECT_FALSE(fs::exists(path)) << "not there before it is complete";
        ASSERT_TRUE(wav.commit(why)) << why;
        std::vector<uint8_t> b = bytes(path);
        ASSERT_EQ(b.size(), 44u + 8u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        EXPECT_EQ(u32(b, 4), 36u + 8u);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(u16(b, 20), 1);  // PCM
        EXPECT_EQ(u16(b, 22), channels);
        EXPECT_EQ(u32(b, 24), 44100u);
        EXPECT_EQ(u32(b, 28), 44100u * 2 * channels);
        EXPECT_EQ(u16(b, 32), 2 * channels);
        EXPECT_EQ(u16(b, 34), 16);
        EXPECT_EQ(u32(b, 40), 8u);
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + 44, b.end()),
                  (std::vector<uint8_t>{1, 0, 0xFE, 0xFF, 0x34, 0x12, 0x00, 0x80}));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
        << "no temporary files left";
}

TEST_F(WavFileTest, DiscardedFileLeavesAnExistingOneAlone) {
    fs::path path = dir / "old.wav";
    std::ofstream(path) << "precious";
    {
        WavFile wav;
        std::string why;
        ASSERT_TRUE(wav.open(path, 44100, 1, why));
        const int16_t s[] = {5};
        wav.append(s, 1);
        wav.discard();
    }
    {
        WavFile dropped;
        std::string why;
        ASSERT_TRUE(dropped.open(path, 44100, 1, why));
    }
    std::vector<uint8_t> b = bytes(path);
    EXPECT_EQ(std::string(b.begin(), b.end()), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    WavFile nowhere;
    std::string why;
    EXPECT_FALSE(nowhere.open(dir / "missing" / "a.wav", 44100, 1, why));
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;
}

}  // namespace

}  // namespace qf
