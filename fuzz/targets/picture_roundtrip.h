// picture_roundtrip.h: what pack_image does with a picture its readers accepted: pack it and
// hand the stream to the show's decoder, which must give back the very same pixels.
#pragma once

#include <algorithm>

#include "content/packed_image.h"
#include "fuzz/targets/content_blocks.h"
#include "fuzz/targets/fuzz_check.h"
#include "tools/bitmap_sources.h"
#include "tools/packed_image_packer.h"

namespace qf {

inline void checkAcceptedPicture(const Bitmap& picture) {
    FUZZ_CHECK(picture.width > 0 && picture.height > 0);
    FUZZ_CHECK(picture.pixels.size() == std::size_t(picture.width) * std::size_t(picture.height));
    FUZZ_CHECK(std::all_of(picture.pixels.begin(), picture.pixels.end(),
                           [](uint8_t p) { return p <= 1; }));
    if (picture.width != IMAGE_WIDTH || picture.height != IMAGE_HEIGHT)
        return;  // pack_image refuses
    std::vector<uint8_t> packed = packBitmap(picture.pixels);
    ensureContentBlocks();
    std::vector<uint8_t> dest(IMAGE_BYTES);
    decodePackedImage(packed.data(), packed.size(), dest.data(), 1);
    FUZZ_CHECK(std::equal(picture.pixels.begin(), picture.pixels.end(), TextureBank));
}

}  // namespace qf
