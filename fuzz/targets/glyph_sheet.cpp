// readGlyphSheet on any text; an accepted sheet is always the 256×64 font picture.
#include <sstream>
#include <string>

#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/picture_roundtrip.h"

namespace qf {

int fuzzGlyphSheet(const uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Bitmap picture;
    std::string why;
    if (readGlyphSheet(in, "input", picture, why)) {
        FUZZ_CHECK(picture.width == IMAGE_WIDTH && picture.height == IMAGE_HEIGHT);
        checkAcceptedPicture(picture);
    } else {
        FUZZ_CHECK(!why.empty());
    }
    return 0;
}

}  // namespace qf
