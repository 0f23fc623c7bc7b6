// packed_image_packer.h: writes a one-bit 256×64 picture in the show's run-length format.
// Each byte is (set << 4) | clear: a run of up to 15 set pixels, then up to 15 clear ones;
// longer runs take several bytes (a byte with no set pixels continues a clear run).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qf {

// pixels: one byte per pixel, non-zero = set, in row order.
inline std::vector<uint8_t> packBitmap(const std::vector<uint8_t>& pixels) {
    constexpr std::size_t RUN_MAX = 15;
    std::vector<uint8_t> out;
    std::size_t i = 0, n = pixels.size();
    while (i < n) {
        std::size_t set = 0;
        while (i + set < n && pixels[i + set]) set++;
        i += set;
        while (set > RUN_MAX) {
            out.push_back(static_cast<uint8_t>(RUN_MAX << 4));
            set -= RUN_MAX;
        }
        std::size_t clear = 0;
        while (i + clear < n && !pixels[i + clear]) clear++;
        i += clear;
        std::size_t first = clear < RUN_MAX ? clear : RUN_MAX;
        out.push_back(static_cast<uint8_t>((set << 4) | first));
        for (clear -= first; clear > 0;) {
            std::size_t run = clear < RUN_MAX ? clear : RUN_MAX;
            out.push_back(static_cast<uint8_t>(run));
            clear -= run;
        }
    }
    return out;
}

}  // namespace qf
