// table_texture_maker.h: the table mesh's picture painted from the wood parameters of
// data/table-texture.txt: "key value value ..." lines, '#' starting a comment.
// The picture is 8192 colour-cube indices, 64×128: rows 0..63 the upper side, 64..127 the lower.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <istream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/parameter_lines.h"

namespace qf {

namespace table_texture {

constexpr int WIDTH = 64, SIDE_ROWS = 64, SIDES = 2;
constexpr int PICTURE_BYTES = WIDTH * SIDE_ROWS * SIDES;
constexpr int BATTEN_ROWS = 6;
constexpr int MAX_LEVEL[3] = {6, 5, 5};
// The shape numbers (rings, wobble, streaks, sheen, batten rows) are only sane well inside
// this; the bound keeps every later conversion to int defined.
constexpr double SHAPE_LIMIT = 1000;
constexpr double SEED_MAX = 4294967295.0;

// Smooth value noise from an integer hash: the same picture on every build.
inline uint32_t hash(uint32_t seed, int x, int y) {
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}
inline double lattice(uint32_t seed, int x, int y) { return (hash(seed, x, y) & 0xFFFF) / 65535.0; }
inline double noise(uint32_t seed, double x, double y) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    double fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    double top = lattice(seed, ix, iy) * (1 - fx) + lattice(seed, ix + 1, iy) * fx;
    double bottom = lattice(seed, ix, iy + 1) * (1 - fx) + lattice(seed, ix + 1, iy + 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

// 4×4 ordered dither thresholds, so flat mixes still read as wood rather than noise.
constexpr double BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

inline bool get(const Parameters& p, const std::string& key, std::size_t count,
                std::vector<double>& v, std::string& why) {
    auto it = p.find(key);
    if (it == p.end() || it->second.size() != count) {
        why = "'" + key + "' needs " + std::to_string(count) + " value(s)";
        return false;
    }
    v = it->second;
    return true;
}

inline bool within(const std::string& key, const std::vector<double>& v, double low, double high,
                   std::string& why) {
    for (double x : v)
        if (!(x >= low && x <= high)) {
            why = "'" + key + "' values must lie in " + std::to_string(low) + ".." +
                  std::to_string(high);
            return false;
        }
    return true;
}

inline bool paintSide(const Parameters& p, const std::string& side, uint32_t seed, uint8_t* out,
                      std::string& why) {
    std::vector<double> dark, light, rings, wobble, streaks, sheen, battens;
    if (!get(p, side + ".dark", 3, dark, why) || !get(p, side + ".light", 3, light, why) ||
        !get(p, side + ".rings", 1, rings, why) || !get(p, side + ".wobble", 1, wobble, why) ||
        !get(p, side + ".streaks", 1, streaks, why) || !get(p, side + ".sheen", 1, sheen, why) ||
        !get(p, side + ".battens", 3, battens, why))
        return false;
    for (int c = 0; c < 3; c++)
        if (!within(side + ".dark", {dark[c]}, 0, MAX_LEVEL[c], why) ||
            !within(side + ".light", {light[c]}, 0, MAX_LEVEL[c], why))
            return false;
    if (!within(side + ".rings", rings, -SHAPE_LIMIT, SHAPE_LIMIT, why) ||
        !within(side + ".wobble", wobble, -SHAPE_LIMIT, SHAPE_LIMIT, why) ||
        !within(side + ".streaks", streaks, -SHAPE_LIMIT, SHAPE_LIMIT, why) ||
        !within(side + ".sheen", sheen, -SHAPE_LIMIT, SHAPE_LIMIT, why) ||
        !within(side + ".battens", battens, -SHAPE_LIMIT, SHAPE_LIMIT, why) ||
        !within(side + ".battens count", {battens[0]}, 0, SIDE_ROWS, why))
        return false;
    for (int y = 0; y < SIDE_ROWS; y++) {
        for (int x = 0; x < WIDTH; x++) {
            double across = double(x) / WIDTH;
            double bend = wobble[0] * (noise(seed, x / 24.0, y / 40.0) - 0.5);
            double ring = across * rings[0] + bend;
            ring -= std::floor(ring);
            // Early wood is light and wide, late wood a thin dark line.
            double t = std::pow(ring, 0.5);
            t -= streaks[0] * (noise(seed + 1, x / 1.5, y / 14.0) - 0.5);
            t += sheen[0] * std::exp(-std::pow((across - 0.5) / 0.22, 2));
            bool batten = false;
            for (int b = 0; b < int(battens[0]); b++) {
                int top = int(battens[1] + b * battens[2]);
                if (y >= top && y < top + BATTEN_ROWS) {
                    batten = true;
                    // Lit along its upper edge, shadowed along its lower one.
                    t = y == top ? 1.0 : y == top + BATTEN_ROWS - 1 ? 0.0 : 0.55 + 0.15 * t;
                }
            }
            if (!batten && int(battens[0]) > 0) t *= 0.9;
            t = std::clamp(t, 0.0, 1.0);
            double threshold = (BAYER[y & 3][x & 3] + 0.5) / 16;
            int level[3];
            for (int c = 0; c < 3; c++) {
                double v = dark[c] + (light[c] - dark[c]) * t;
                int whole = int(std::floor(v));
                level[c] = std::clamp(whole + (v - whole > threshold ? 1 : 0), 0, MAX_LEVEL[c]);
            }
            out[y * WIDTH + x] = uint8_t(level[0] * 36 + level[1] * 6 + level[2]);
        }
    }
    return true;
}

}  // namespace table_texture

// False with a reason when a parameter is missing, has the wrong count or lies out of range.
inline bool makeTableTexture(std::istream& parameters, std::vector<uint8_t>& picture,
                             std::string& why) {
    using namespace table_texture;
    Parameters p = readParameters(parameters);
    std::vector<double> seed;
    if (!get(p, "seed", 1, seed, why)) return false;
    if (!within("seed", seed, 0, SEED_MAX, why)) return false;
    picture.assign(PICTURE_BYTES, 0);
    uint32_t s = uint32_t(seed[0]);
    return paintSide(p, "upper", s, picture.data(), why) &&
           paintSide(p, "lower", s + 2, picture.data() + WIDTH * SIDE_ROWS, why);
}

}  // namespace qf
