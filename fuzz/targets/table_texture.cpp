// The table texture's parameter reader and painter on any text: either a reason, or the whole
// picture in valid colour-cube indices.
#include <sstream>
#include <string>

#include "base/colour_cube.h"
#include "fuzz/targets/fuzz_check.h"
#include "fuzz/targets/fuzz_targets.h"
#include "tools/table_texture_maker.h"

namespace qf {

int fuzzTableTexture(const uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<uint8_t> picture;
    std::string why;
    if (makeTableTexture(in, picture, why)) {
        FUZZ_CHECK(picture.size() == std::size_t(table_texture::PICTURE_BYTES));
        for (uint8_t index : picture) FUZZ_CHECK(index < CUBE_COLOURS);
    } else {
        FUZZ_CHECK(!why.empty());
    }
    return 0;
}

}  // namespace qf
