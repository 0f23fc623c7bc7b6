// make_icon: the desktop icon, a PNG of SIZE×SIZE pixels, painted from a one-bit picture.
// usage: make_icon PICTURE.pbm PARAMETERS SIZE OUTPUT.png
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/common/png/png_encoder.h"
#include "tools/bitmap_sources.h"
#include "tools/icon_maker.h"

int main(int argc, char** argv) {
    using namespace qf;
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_icon PICTURE.pbm PARAMETERS SIZE OUTPUT.png\n");
        return 2;
    }
    std::string why;
    Bitmap picture;
    if (!readPbm(argv[1], picture, why)) {
        std::fprintf(stderr, "make_icon: %s\n", why.c_str());
        return 1;
    }
    std::ifstream parameters(argv[2]);
    if (!parameters) {
        std::fprintf(stderr, "make_icon: cannot read %s\n", argv[2]);
        return 1;
    }
    // atoi gives 0 for text that is no number; that lies below MIN_SIZE, so makeIcon refuses it
    // like other sizes outside 16..1024.
    int size = std::atoi(argv[3]);
    std::vector<uint8_t> rgba;
    if (!makeIcon(picture, parameters, size, rgba, why)) {
        std::fprintf(stderr, "make_icon: %s: %s\n", argv[2], why.c_str());
        return 1;
    }
    std::vector<uint8_t> png =
        encodePng(size, size, icon::CHANNELS, rgba.data(), PNG_LEVEL_SMALLEST);
    // An empty result is taken as a failed encoding; the output is not opened yet, so an existing
    // OUTPUT.png stays as it was.
    if (png.empty()) {
        std::fprintf(stderr, "make_icon: cannot compress the picture\n");
        return 1;
    }
    FILE* out = std::fopen(argv[4], "wb");
    // The order matters: a null file ends the test before fwrite, and fclose is checked because
    // buffered bytes may fail to reach the file only then.
    if (!out || std::fwrite(png.data(), 1, png.size(), out) != png.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
