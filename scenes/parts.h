// parts.h: the eight parts of the show, in the order they play, each named for what it shows.
// A part's value is its partIndex; what it draws at each stage is its row in part_recipes.h.
#pragma once

#include <cstdint>

namespace qf {

enum class Part : uint8_t {
    CLOUD,           // a pulsing cloud of glows over a warped plane; the credits
    TITLE,           // the title picture, then the sunset, between side walls in white fog
    INVERTED_BOX,    // inside a box whose two textures scroll apart, in black fog
    SHADOW_TORUS,    // a see-through torus darkening a square tunnel
    CROSSED_PLANES,  // floor and ceiling seen through the walls, in black fog
    LIT_TORUS,       // a lit, textured torus in a round tunnel
    TABLE,           // the spinning table in the landscape's sky
    GREETINGS,       // the greetings over the sky and a textured floor
};

constexpr int PART_COUNT = 8;

// Each part's name where people type or read one (the capture's --part), by its enumerator.
constexpr const char* PART_NAMES[PART_COUNT] = {
    "cloud",          "title",     "inverted-box", "shadow-torus",
    "crossed-planes", "lit-torus", "table",        "greetings",
};

constexpr int16_t partIndexOf(Part part) { return static_cast<int16_t>(part); }

}  // namespace qf
