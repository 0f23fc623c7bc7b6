// packed_image.h: the show's one-bit pictures and their run-length format, and their shading
// into the 256×64 images of the ImageBank.
//
// PackedImage: each byte b is (b >> 4) set pixels followed by (b & 15) clear ones, filling a
// 256×64 bitmap row by row, top row first. No header, no terminator.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qf {

constexpr int PACKED_RUN_MAX = 15;    // pixels per half-byte run
constexpr uint8_t FONT_RADIUS = 255;  // the radius argument that asks for font shading
constexpr uint8_t IMAGE_TRANSPARENT = 0;
constexpr uint8_t IMAGE_SHADOW = 1;  // outside the shape, within the blur radius

// Decodes length bytes of a PackedImage into TextureBank slot 0 (one byte 0/1 per pixel) and
// shades it into dest (16384 bytes). Never writes past the 16384-pixel bitmap: a run that would
// carry past it is cut; a stream that ends early leaves the rest of the bitmap clear.
// radius 1 or 2: relief shading; FONT_RADIUS: font shading with radius 1. Uses textureB as the
// coverage map and reads the blend of TextureBank slots 2 and 3 for the colours.
void decodePackedImage(const uint8_t* data, std::size_t length, uint8_t* dest, uint8_t radius);

// A PackedImage as a 256×64 bitmap, one byte 0/1 per pixel (IMAGE_BYTES), cut and filled as
// decodePackedImage does.
void unpackBitmap(const uint8_t* data, std::size_t length, uint8_t* bitmap);
// The title picture's bitmap, before any shading: what a platform may show before the show.
void unpackTitlePicture(uint8_t* bitmap);

// Start-up: the three embedded pictures into imageA (radius 2), imageB (1) and fontImage.
void unpackImages();

}  // namespace qf
