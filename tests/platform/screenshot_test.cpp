// Screenshots: crisp 1600×1200 pictures of the screen, PNG files a decoder reads back to the
// same pixels, and the pictures folder found as xdg-user-dir finds it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/screen.h"
#include "platform/common/dac.h"
#include "platform/common/png/png_encoder.h"
#include "platform/common/screenshot.h"
#include "platform/posix/xdg_pictures_folder.h"
#include "tests/support/scratch_dir.h"

namespace qf {

namespace {

uint32_t bigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// A minimal reader for what encodePng writes: the chunks with their CRCs, IHDR, the IDAT
// inflated, every row's filter byte 0. Returns the pixels, or empty with a failure noted.
std::vector<uint8_t> decodePng(const std::vector<uint8_t>& png, int& width, int& height,
                               int& channels) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || std::memcmp(png.data(), SIGNATURE, 8) != 0) {
        ADD_FAILURE() << "no PNG signature";
        return {};
    }
    std::vector<uint8_t> idat;
    std::vector<std::string> order;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        uint32_t length = bigEndian(&png[at]);
        std::string type(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
        const uint8_t* data = &png[at + 8];
        EXPECT_EQ(crc32(0, &png[at + 4], length + 4), bigEndian(data + length)) << type;
        order.push_back(type);
        if (type == "IHDR") {
            width = int(bigEndian(data));
            height = int(bigEndian(data + 4));
            EXPECT_EQ(data[8], 8) << "bit depth";
            channels = data[9] == 2 ? 3 : data[9] == 6 ? 4 : 0;
        }
        if (type == "IDAT") idat.insert(idat.end(), data, data + length);
        at += 12 + length;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    std::size_t row = std::size_t(width) * channels;
    std::vector<uint8_t> raw((row + 1) * height);
    uLongf size = raw.size();
    if (uncompress(raw.data(), &size, idat.data(), idat.size()) != Z_OK || size != raw.size()) {
        ADD_FAILURE() << "the IDAT does not inflate to the picture's size";
        return {};
    }
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; y++) {
        EXPECT_EQ(raw[y * (row + 1)], 0) << "filter of row " << y;
        pixels.insert(pixels.end(), raw.begin() + long(y * (row + 1) + 1),
                      raw.begin() + long((y + 1) * (row + 1)));
    }
    return pixels;
}

TEST(Screenshot, EachScreenPixelIsABlockOfOneColour) {
    // Every pixel its own index, every index its own colour, so a misplaced block shows.
    std::vector<uint8_t> screen(FRAME_BUFFER_BYTES);
    for (std::size_t p = 0; p < screen.size(); p++) screen[p] = uint8_t(p * 7 + p / SCREEN_WIDTH);
    uint8_t dac[DAC_BYTES];
    for (int i = 0; i < DAC_BYTES; i++) dac[i] = uint8_t((i * 37) & 63);
    std::vector<uint8_t> rgb;
    renderScreenshot(screen.data(), dac, rgb);
    // 1600×1200: every screen pixel a block of 5 columns and 6 rows, exactly 4:3.
    constexpr int WIDTH = 1600, HEIGHT = 1200, COLUMNS = 5, ROWS = 6;
    ASSERT_EQ(SCREENSHOT_WIDTH, WIDTH);
    ASSERT_EQ(SCREENSHOT_HEIGHT, HEIGHT);
    ASSERT_EQ(rgb.size(), std::size_t(WIDTH) * HEIGHT * 3);
    for (int y = 0; y < HEIGHT; y++) {
        for (int x = 0; x < WIDTH; x++) {
            const uint8_t* want = dac + 3 * screen[(y / ROWS) * SCREEN_WIDTH + x / COLUMNS];
            const uint8_t* got = &rgb[3 * (std::size_t(y) * WIDTH + x)];
            for (int c = 0; c < 3; c++) ASSERT_EQ(got[c], dacTo8Bit(want[c])) << x << "," << y;
        }
    }

    // The PNG holds exactly these pixels.
    std::vector<uint8_t> png =
        encodePng(SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT, PNG_RGB, rgb.data(), PNG_LEVEL_FAST);
    int width = 0, height = 0, channels = 0;
    EXPECT_EQ(decodePng(png, width, height, channels), rgb);
    EXPECT_EQ(width, SCREENSHOT_WIDTH);
    EXPECT_EQ(height, SCREENSHOT_HEIGHT);
    EXPECT_EQ(channels, 3);
    // The icons' RGBA, at the smallest size.
    std::vector<uint8_t> rgba = {1, 2, 3, 4, 250, 251, 252, 0};
    EXPECT_EQ(decodePng(encodePng(1, 2, PNG_RGBA, rgba.data(), PNG_LEVEL_SMALLEST), width, height,
                        channels),
              rgba);
    EXPECT_EQ(channels, 4);
}

TEST(Screenshot, NamedWithTheShowTime) {
    EXPECT_EQ(screenshotName(0), "quarterframe-0m00.000s.png");
    EXPECT_EQ(screenshotName(65250), "quarterframe-1m05.250s.png");
    EXPECT_EQ(screenshotName(62 * 60000 + 3004), "quarterframe-62m03.004s.png");
}

struct PicturesFolderTest : ::testing::Test {
    ScratchDir scratch;
    std::string home = (scratch / "home").string();
    std::map<std::string, std::string> environment = {{"HOME", home}};
    void SetUp() override { std::filesystem::create_directories(home + "/.config"); }
    std::string folder() {
        return picturesFolder([this](const char* name) -> const char* {
            auto it = environment.find(name);
            return it == environment.end() ? nullptr : it->second.c_str();
        });
    }
    void userDirs(const std::string& text, const std::string& config = "") {
        std::ofstream(config.empty() ? home + "/.config/user-dirs.dirs" : config) << text;
    }
};

TEST_F(PicturesFolderTest, FoundAsXdgUserDirFindsIt) {
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here));
    EXPECT_EQ(folder(), here) << "nothing configured and no ~/Pictures: the current folder";

    std::filesystem::create_directories(home + "/Pictures");
    EXPECT_EQ(folder(), home + "/Pictures");

    environment["XDG_PICTURES_DIR"] = (scratch / "from-environment").string();
    EXPECT_EQ(folder(), (scratch / "from-environment").string()) << "made when missing";
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "from-environment"));

    // user-dirs.dirs comes after the environment, as when xdg-user-dir sources it.
    userDirs(
        "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        "XDG_PICTURES_DIR=\"$HOME/My \\\"Photos\\\"\"\n");
    EXPECT_EQ(folder(), home + "/My \"Photos\"");

    userDirs("XDG_PICTURES_DIR=\"/nowhere/abs\"\nXDG_PICTURES_DIR=\"" + scratch.path().string() +
             "/last\"\n");
    EXPECT_EQ(folder(), scratch.path().string() + "/last") << "the last line wins";

    // What is not a path of that form is passed over: the environment again.
    userDirs("XDG_PICTURES_DIR=Pictures\nXDG_PICTURES_DIR=\"Pictures\"\n");
    EXPECT_EQ(folder(), (scratch / "from-environment").string());

    // XDG_CONFIG_HOME moves the file.
    std::filesystem::create_directories(scratch / "config");
    environment["XDG_CONFIG_HOME"] = (scratch / "config").string();
    userDirs("XDG_PICTURES_DIR=\"$HOME/Elsewhere\"\n",
             (scratch / "config/user-dirs.dirs").string());
    EXPECT_EQ(folder(), home + "/Elsewhere");

    // A folder that cannot be made: the next candidate.
    environment.erase("XDG_CONFIG_HOME");
    environment["XDG_PICTURES_DIR"] = "/proc/no-such-folder";
    userDirs("");
    EXPECT_EQ(folder(), home + "/Pictures");
}

TEST_F(PicturesFolderTest, APathPastTheSystemsLimitsIsNeverMadeInPart) {
    std::filesystem::create_directories(home + "/Pictures");
    std::string base = (scratch / "runaway").string();
    const std::string tooLong[] = {
        // a 1 MB path of short names, which mkdir would make one by one to 4 KB deep
        [&] {
            std::string path = base;
            while (path.size() < 1 << 20) path += "/a";
            return path;
        }(),
        base + "/" + std::string(NAME_MAX + 1, 'n'),  // one name too long
        [&] {  // within PATH_MAX, but with no room left for a screenshot's name
            std::string path = base;
            while (path.size() < PATH_MAX) path += "/" + std::string(100, 'd');
            path.resize(PATH_MAX - 30);
            return path;
        }(),
    };
    for (const std::string& path : tooLong) {
        userDirs("XDG_PICTURES_DIR=\"" + path + "\"\n");
        EXPECT_EQ(folder(), home + "/Pictures") << path.size() << " bytes";
        EXPECT_FALSE(std::filesystem::exists(base)) << path.size() << " bytes: made in part";
        std::filesystem::remove_all(base);
    }
}

TEST_F(PicturesFolderTest, NothingIsOverwrittenAndAFailureSaysWhy) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    std::string why;
    std::string dir = scratch.path().string();
    EXPECT_EQ(writeNewFile(dir, "shot.png", bytes, why), dir + "/shot.png");
    EXPECT_EQ(writeNewFile(dir, "shot.png", {9}, why), dir + "/shot-2.png");
    EXPECT_EQ(writeNewFile(dir, "shot.png", {9}, why), dir + "/shot-3.png");
    std::ifstream first(dir + "/shot.png", std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(first), {}), bytes);

    EXPECT_EQ(writeNewFile(dir + "/missing", "shot.png", bytes, why), "");
    EXPECT_EQ(why, "No such file or directory");
    if (geteuid() != 0) {  // root writes anywhere
        chmod(dir.c_str(), 0500);
        EXPECT_EQ(writeNewFile(dir, "other.png", bytes, why), "");
        EXPECT_EQ(why, "Permission denied");
        chmod(dir.c_str(), 0700);
    }
}

}  // namespace

}  // namespace qf
