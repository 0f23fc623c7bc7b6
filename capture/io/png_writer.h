// png_writer.h: writing 8-bit RGB or grey pictures as PNG files, each the way every capture
// output is written (see output_file.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qf {

// rgb: width·height·3 bytes, top row first. False with the system's reason in *why on failure;
// *created tells whether the name was new.
bool writePngRgb(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string* why = nullptr, bool* created = nullptr);

// A picture of colour-cube indices shown through the palette (8-bit components).
bool writePngIndexed(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t* palette768, std::string* why = nullptr,
                     bool* created = nullptr);

}  // namespace qf
