// The desktop icon painted from the title picture: its shape on the tile at every size, and
// the parameter file's faults named.
#include "tools/icon_maker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/bitmap_sources.h"

namespace qf {
namespace {

const std::string SOURCE_DIR = QF_SOURCE_DIR;

std::string iconParameters() {
    std::ifstream in(SOURCE_DIR + "/data/icon.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Bitmap titlePicture() {
    Bitmap picture;
    std::string why;
    EXPECT_TRUE(readPbm(SOURCE_DIR + "/data/image-a.pbm", picture, why)) << why;
    return picture;
}

uint8_t alphaAt(const std::vector<uint8_t>& rgba, int size, int x, int y) {
    return rgba[(static_cast<std::size_t>(y) * size + x) * icon::CHANNELS + 3];
}

TEST(IconMaker, PaintsARoundedTileWithThePictureOnItAtEverySize) {
    Bitmap picture = titlePicture();
    for (int size : {48, 128, 256}) {
        std::istringstream parameters(iconParameters());
        std::vector<uint8_t> rgba;
        std::string why;
        ASSERT_TRUE(makeIcon(picture, parameters, size, rgba, why)) << size << ": " << why;
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(size) * size * icon::CHANNELS);
        // Transparent outside the rounded corners, opaque over the tile's middle and edges.
        EXPECT_EQ(alphaAt(rgba, size, 0, 0), 0) << size;
        EXPECT_EQ(alphaAt(rgba, size, size - 1, size - 1), 0) << size;
        EXPECT_EQ(alphaAt(rgba, size, size / 2, 0), 255) << size;
        EXPECT_EQ(alphaAt(rgba, size, size / 2, size / 2), 255) << size;
        // The letters stand out from the dark tile: some pixels are far brighter than it.
        int bright = 0;
        for (std::size_t i = 0; i < rgba.size(); i += icon::CHANNELS)
            if (rgba[i] + rgba[i + 1] + rgba[i + 2] > 3 * 150) bright++;
        EXPECT_GT(bright, size * size / 100) << size;
    }
}

// Where the letters would be a thin strip, a mark that reads at a glance: four squares in a
// 2×2 with the upper left one lit, dark gaps between them.
TEST(IconMaker, PaintsTheSimplerMarkAtSmallSizes) {
    Bitmap picture = titlePicture();
    auto brightness = [](const std::vector<uint8_t>& rgba, int size, double fx, double fy) {
        const uint8_t* p = &rgba[(static_cast<std::size_t>(fy * size) * size +
                                  static_cast<std::size_t>(fx * size)) *
                                 icon::CHANNELS];
        return p[0] + p[1] + p[2];
    };
    for (int size : {16, 32, 48, 64}) {
        std::istringstream parameters(iconParameters());
        std::vector<uint8_t> rgba;
        std::string why;
        ASSERT_TRUE(makeIcon(picture, parameters, size, rgba, why)) << why;
        int lit = brightness(rgba, size, 0.3, 0.3), gap = brightness(rgba, size, 0.5, 0.5);
        for (auto [fx, fy] : {std::pair{0.7, 0.3}, {0.3, 0.7}, {0.7, 0.7}}) {
            int unlit = brightness(rgba, size, fx, fy);
            EXPECT_LT(unlit + 60, lit) << size << " at " << fx << "," << fy;
            EXPECT_GT(unlit, gap + 60) << size << " at " << fx << "," << fy;
        }
    }
    // From 128 pixels on, the title's letters again: no lit square at the upper left.
    std::istringstream parameters(iconParameters());
    std::vector<uint8_t> large;
    std::string why;
    ASSERT_TRUE(makeIcon(picture, parameters, 128, large, why)) << why;
    EXPECT_LT(brightness(large, 128, 0.3, 0.3), 3 * 150);
}

TEST(IconMaker, NamesWhatIsWrongWithTheParameters) {
    Bitmap picture = titlePicture();
    auto replaced = [](const std::string& key, const std::string& line) {
        std::istringstream in(iconParameters());
        std::string out, text;
        while (std::getline(in, text)) out += (text.rfind(key + " ", 0) == 0 ? line : text) + "\n";
        return out;
    };
    struct Case {
        const char* what;
        std::string parameters;
        int size;
        const char* named;  // a part of the reason
    } cases[] = {
        {"too small", iconParameters(), 8, "size"},
        {"too large", iconParameters(), 4096, "size"},
        {"a missing key", replaced("grain", ""), 48, "'grain'"},
        {"a value too many", replaced("margin", "margin 0.1 0.2"), 48, "'margin'"},
        {"out of range", replaced("light", "light 1.5"), 48, "'light'"},
        {"a colour out of range", replaced("tile.top", "tile.top 300 0 0"), 48, "'tile.top'"},
        {"crop outside", replaced("crop", "crop 200 3 250 49"), 48, "'crop'"},
        {"no room", replaced("margin", "margin 0.5"), 48, "'margin'"},
        {"no mark size", replaced("mark.below", ""), 48, "'mark.below'"},
    };
    for (const Case& c : cases) {
        std::istringstream parameters(c.parameters);
        std::vector<uint8_t> rgba;
        std::string why;
        EXPECT_FALSE(makeIcon(picture, parameters, c.size, rgba, why)) << c.what;
        EXPECT_NE(why.find(c.named), std::string::npos) << c.what << ": " << why;
    }
}

}  // namespace
}  // namespace qf
