// icon_maker.h: the desktop icon painted from the title picture's one-bit source, at any size.
// The look follows the show's title: the shape lit from the upper left, shadowed down and to
// the right, its face textured, here on a dark rounded tile with a faint mirror image below.
// Below a size where the title's letters would be a thin unreadable strip, the tile carries a
// simpler mark instead: the four interleaved phases of a frame as a 2×2 of squares, one lit.
// Parameters are "key value value ..." lines of data/icon.txt, '#' starting a comment.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <istream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/bitmap_sources.h"
#include "tools/parameter_lines.h"

namespace qf {
namespace icon {

constexpr int CHANNELS = 4;    // red, green, blue, alpha
constexpr int SUBSAMPLES = 4;  // per axis: every icon pixel averages 4×4 samples
constexpr int MIN_SIZE = 16, MAX_SIZE = 1024;
constexpr double COLOUR_MAX = 255;

struct Rgb {
    double r = 0, g = 0, b = 0;
};
inline Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb scale(const Rgb& a, double k) { return {a.r * k, a.g * k, a.b * k}; }

struct Look {
    int cropX, cropY, cropW, cropH;
    double margin, corner, light, shade, grain, shadow, reflection, reflectionLength;
    Rgb tileTop, tileBottom, faceTop, faceBottom;
    int markBelow;              // sizes under this get the mark
    double markGap, markUnlit;  // the gap between its squares; how bright the three unlit are
};

// One parameter with `count` values, each in low..high.
inline bool take(const Parameters& p, const std::string& key, std::size_t count, double low,
                 double high, std::vector<double>& v, std::string& why) {
    auto it = p.find(key);
    if (it == p.end() || it->second.size() != count) {
        why = "'" + key + "' needs " + std::to_string(count) + " value(s)";
        return false;
    }
    for (double x : it->second)
        if (!(x >= low && x <= high)) {
            why = "'" + key + "' values must lie in " + std::to_string(low) + ".." +
                  std::to_string(high);
            return false;
        }
    v = it->second;
    return true;
}

inline bool readLook(const Parameters& p, const Bitmap& picture, Look& look, std::string& why) {
    std::vector<double> crop, v;
    if (!take(p, "crop", 4, 0, std::max(picture.width, picture.height), crop, why)) return false;
    look.cropX = int(crop[0]);
    look.cropY = int(crop[1]);
    look.cropW = int(crop[2]);
    look.cropH = int(crop[3]);
    if (look.cropW < 1 || look.cropH < 1 || look.cropX + look.cropW > picture.width ||
        look.cropY + look.cropH > picture.height) {
        why = "'crop' must lie inside the picture";
        return false;
    }
    struct Fraction {
        const char* key;
        double* value;
    };
    for (auto [key, value] : {Fraction{"margin", &look.margin},
                              {"corner", &look.corner},
                              {"light", &look.light},
                              {"shade", &look.shade},
                              {"grain", &look.grain},
                              {"shadow", &look.shadow},
                              {"reflection", &look.reflection},
                              {"reflection.length", &look.reflectionLength},
                              {"mark.gap", &look.markGap},
                              {"mark.unlit", &look.markUnlit}}) {
        if (!take(p, key, 1, 0, 1, v, why)) return false;
        *value = v[0];
    }
    if (look.margin >= 0.5) {
        why = "'margin' leaves no room for the picture";
        return false;
    }
    struct Colour {
        const char* key;
        Rgb* value;
    };
    for (auto [key, value] : {Colour{"tile.top", &look.tileTop},
                              {"tile.bottom", &look.tileBottom},
                              {"face.top", &look.faceTop},
                              {"face.bottom", &look.faceBottom}}) {
        if (!take(p, key, 3, 0, COLOUR_MAX, v, why)) return false;
        *value = {v[0], v[1], v[2]};
    }
    if (!take(p, "mark.below", 1, 0, MAX_SIZE, v, why)) return false;
    look.markBelow = int(v[0]);
    return true;
}

// Texture grain from an integer hash of the picture pixel: the same at every icon size.
inline double grainAt(int x, int y) {
    uint32_t h = uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return (h & 0xFFFF) / 65535.0 - 0.5;
}

// A sample of the picture in crop coordinates: its colour and how opaque it lies on the tile.
struct Sample {
    Rgb colour;
    double alpha = 0;
};

inline Sample picturePixel(const Bitmap& picture, const Look& look, int x, int y) {
    auto set = [&](int cx, int cy) {
        if (cx < 0 || cy < 0 || cx >= look.cropW || cy >= look.cropH) return false;
        return picture.pixels[std::size_t(look.cropY + cy) * picture.width + look.cropX + cx] != 0;
    };
    if (!set(x, y)) {
        // The shadow falls one picture pixel down and to the right, as the show's does.
        if (set(x - 1, y - 1)) return {{0, 0, 0}, look.shadow};
        return {};
    }
    double down = look.cropH > 1 ? double(y) / (look.cropH - 1) : 0;
    Rgb face = mix(look.faceTop, look.faceBottom, down);
    face = scale(face, 1 + look.grain * 2 * grainAt(x, y));
    bool lit = !set(x, y - 1) || !set(x - 1, y);
    bool shaded = !set(x, y + 1) || !set(x + 1, y);
    if (lit && !shaded) face = mix(face, {COLOUR_MAX, COLOUR_MAX, COLOUR_MAX}, look.light);
    if (shaded && !lit) face = scale(face, 1 - look.shade);
    return {face, 1};
}

// The mark at (x, y) of a size × size tile: four squares in the margins, the upper left one
// in the face's colours and lit like the letters, the other three darker.
inline Sample markPixel(const Look& look, double x, double y, int size) {
    double room = size * (1 - 2 * look.margin), gap = size * look.markGap;
    double square = (room - gap) / 2;
    double u = x - size * look.margin, v = y - size * look.margin;
    if (u < 0 || v < 0 || u >= room || v >= room) return {};
    int column = u < square ? 0 : u >= square + gap ? 1 : -1;
    int row = v < square ? 0 : v >= square + gap ? 1 : -1;
    if (column < 0 || row < 0) return {};
    double inU = u - column * (square + gap), inV = v - row * (square + gap);
    Rgb face = mix(look.faceTop, look.faceBottom, v / room);
    double edge = square * look.markGap;  // a bevel as wide as the gap's share
    if (inU < edge || inV < edge)
        face = mix(face, {COLOUR_MAX, COLOUR_MAX, COLOUR_MAX}, look.light);
    if (inU >= square - edge || inV >= square - edge) face = scale(face, 1 - look.shade);
    if (column != 0 || row != 0) face = scale(face, look.markUnlit);
    return {face, 1};
}

// size × size pixels, CHANNELS bytes each, top row first. Needs a look read by readLook.
inline std::vector<uint8_t> paintIcon(const Bitmap& picture, const Look& look, int size) {
    std::vector<uint8_t> rgba(std::size_t(size) * size * CHANNELS, 0);
    // The picture keeps its shape: as wide as the margins allow, or as high, with its mirror
    // image below it, the pair centred on the tile.
    double room = size * (1 - 2 * look.margin);
    double perPixel =
        std::min(room / look.cropW, room / (look.cropH * (1 + look.reflectionLength)));
    double width = look.cropW * perPixel, height = look.cropH * perPixel;
    double reflectionHeight = height * look.reflectionLength;
    double left = (size - width) / 2, top = (size - height - reflectionHeight) / 2;
    double radius = look.corner * size;
    bool marked = size < look.markBelow;

    for (int py = 0; py < size; py++) {
        for (int px = 0; px < size; px++) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < SUBSAMPLES; sy++) {
                for (int sx = 0; sx < SUBSAMPLES; sx++) {
                    double x = px + (sx + 0.5) / SUBSAMPLES, y = py + (sy + 0.5) / SUBSAMPLES;
                    // Outside the rounded corners the tile is transparent.
                    double cx = std::clamp(x, radius, size - radius);
                    double cy = std::clamp(y, radius, size - radius);
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
                    Rgb colour = mix(look.tileTop, look.tileBottom, y / size);
                    double u = (x - left) / perPixel, v = (y - top) / perPixel;
                    Sample s;
                    if (marked) {
                        s = markPixel(look, x, y, size);
                    } else if (u >= 0 && u < look.cropW && v >= 0 && v < look.cropH) {
                        s = picturePixel(picture, look, int(u), int(v));
                    } else if (u >= 0 && u < look.cropW && v >= look.cropH &&
                               v < look.cropH * (1 + look.reflectionLength)) {
                        double below = v - look.cropH;
                        s = picturePixel(picture, look, int(u), look.cropH - 1 - int(below));
                        s.alpha *=
                            look.reflection * (1 - below / (look.cropH * look.reflectionLength));
                    }
                    colour = mix(colour, s.colour, s.alpha);
                    r += colour.r;
                    g += colour.g;
                    b += colour.b;
                    a += 1;
                }
            }
            uint8_t* out = &rgba[(std::size_t(py) * size + px) * CHANNELS];
            // Colour averaged over the covered samples only, so the rim does not darken.
            double covered = std::max(a, 1.0);
            out[0] = uint8_t(std::lround(std::clamp(r / covered, 0.0, COLOUR_MAX)));
            out[1] = uint8_t(std::lround(std::clamp(g / covered, 0.0, COLOUR_MAX)));
            out[2] = uint8_t(std::lround(std::clamp(b / covered, 0.0, COLOUR_MAX)));
            out[3] = uint8_t(std::lround(COLOUR_MAX * a / (SUBSAMPLES * SUBSAMPLES)));
        }
    }
    return rgba;
}

}  // namespace icon

// False with a reason when a parameter is missing, has the wrong count or lies out of range.
inline bool makeIcon(const Bitmap& picture, std::istream& parameters, int size,
                     std::vector<uint8_t>& rgba, std::string& why) {
    if (size < icon::MIN_SIZE || size > icon::MAX_SIZE) {
        why = "the size must lie in " + std::to_string(icon::MIN_SIZE) + ".." +
              std::to_string(icon::MAX_SIZE);
        return false;
    }
    icon::Look look;
    if (!icon::readLook(readParameters(parameters), picture, look, why)) return false;
    rgba = icon::paintIcon(picture, look, size);
    return true;
}

}  // namespace qf
