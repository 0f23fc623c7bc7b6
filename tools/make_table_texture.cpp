// make_table_texture: the table mesh's picture from the wood parameters in data/.
// usage: make_table_texture PARAMETERS OUTPUT   (OUTPUT: 8192 colour-cube indices, 64×128)
#include <cstdio>
#include <fstream>

#include "tools/table_texture_maker.h"

int main(int argc, char** argv) {
    using namespace qf;
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_table_texture PARAMETERS OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "make_table_texture: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string why;
    std::vector<uint8_t> picture;
    // The reason for a refusal comes back in `why`. The output is opened only after success, so
    // bad parameters leave an existing file untouched.
    if (!makeTableTexture(in, picture, why)) {
        std::fprintf(stderr, "make_table_texture: %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    FILE* out = std::fopen(argv[2], "wb");
    // A short write counts as a failure, and so does a failed fclose, which flushes the last
    // buffered bytes; a null file skips both calls.
    if (!out || std::fwrite(picture.data(), 1, picture.size(), out) != picture.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "make_table_texture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
