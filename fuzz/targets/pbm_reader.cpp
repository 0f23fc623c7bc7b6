// readPbm on any text; what it accepts must pack and unpack to itself.
#include <sstream>
#include <string>

#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/picture_roundtrip.h"

namespace qf {

int fuzzPbmReader(const uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Bitmap picture;
    std::string why;
    if (readPbm(in, "input", picture, why))
        checkAcceptedPicture(picture);
    else
        FUZZ_CHECK(!why.empty());
    return 0;
}

}  // namespace qf
