// decodePackedImage on any stream and any radius. The decoder's scratch bitmap is slot 0 of
// the TextureBank, so a run carried past the picture would land in slot 1 without ASan
// noticing: slot 1 and the textures around the coverage map are filled with a guard pattern
// and must come out unchanged.
#include <algorithm>
#include <vector>

#include "content/packed_image.h"
#include "fuzz/targets/content_blocks.h"
#include "fuzz/targets/fuzz_check.h"
#include "fuzz/targets/fuzz_targets.h"

namespace qf {

namespace {
constexpr uint8_t GUARD = 0xA5;
constexpr int COVERAGE_MAX = 127;

bool guarded(const uint8_t* block) {
    return std::all_of(block, block + TEXTURE_BYTES, [](uint8_t b) { return b == GUARD; });
}
}  // namespace

int fuzzPackedImage(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    ensureContentBlocks();
    uint8_t radius = data[0];
    uint8_t* slot1 = TextureBank + TEXTURE_BYTES;
    std::fill_n(slot1, TEXTURE_BYTES, GUARD);
    std::fill_n(textureA, TEXTURE_BYTES, GUARD);
    std::fill_n(TunnelAngleMap, TEXTURE_BYTES, GUARD);
    // Exactly one image: ASan sees any write past it.
    std::vector<uint8_t> dest(IMAGE_BYTES);

    decodePackedImage(data + 1, size - 1, dest.data(), radius);

    FUZZ_CHECK(guarded(slot1) && guarded(textureA) && guarded(TunnelAngleMap));
    std::size_t setRuns = 0;
    for (std::size_t i = 1; i < size; i++) setRuns += data[i] >> 4;
    std::size_t setPixels = 0;
    for (std::size_t i = 0; i < IMAGE_BYTES; i++) {
        uint8_t pixel = TextureBank[i];
        FUZZ_CHECK(pixel <= 1);
        FUZZ_CHECK(textureB[i] <= COVERAGE_MAX);
        setPixels += pixel;
        // A shape pixel is never transparent; outside the shape only shadow or nothing.
        if (pixel)
            FUZZ_CHECK(dest[i] & 1);
        else
            FUZZ_CHECK(dest[i] == IMAGE_TRANSPARENT || dest[i] == IMAGE_SHADOW);
    }
    FUZZ_CHECK(setPixels <= setRuns);
    return 0;
}

}  // namespace qf
