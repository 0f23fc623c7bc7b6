// pack_image: packs one of the show's one-bit 256×64 pictures into its run-length stream.
// usage: pack_image pbm|font INPUT OUTPUT
//   pbm   INPUT is a plain PBM (P1) picture of 256×64 pixels
//   font  INPUT is the glyph sheet (64 glyphs of 16×16 for the characters 32..95)
#include <cstdio>
#include <string>

#include "tools/bitmap_sources.h"
#include "tools/packed_image_packer.h"

int main(int argc, char** argv) {
    using namespace qf;
    if (argc != 4) {
        std::fprintf(stderr, "usage: pack_image pbm|font INPUT OUTPUT\n");
        return 2;
    }
    std::string kind = argv[1], why;
    Bitmap picture;
    bool ok = kind == "pbm"    ? readPbm(argv[2], picture, why)
              : kind == "font" ? readGlyphSheet(argv[2], picture, why)
                               : (why = "unknown kind '" + kind + "'", false);
    if (ok && (picture.width != 256 || picture.height != 64)) {
        why = std::string(argv[2]) + ": the picture must be 256×64";
        ok = false;
    }
    if (!ok) {
        std::fprintf(stderr, "pack_image: %s\n", why.c_str());
        return 1;
    }
    std::vector<uint8_t> packed = packBitmap(picture.pixels);
    FILE* out = std::fopen(argv[3], "wb");
    if (!out || std::fwrite(packed.data(), 1, packed.size(), out) != packed.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "pack_image: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
