/*
 * Turns the "-loop" and "-part" arguments into loopShow and a zero-based firstPart, or returns a
 * message listing the accepted parts. Both globals are written together after the last argument,
 * so a rejected command line leaves them unchanged.
 */
#include "show/viewer_options.h"

#include <cstring>
#include <string_view>

#include "scenes/parts.h"

namespace qf {

uint8_t loopShow;
int16_t firstPart;

// Numbers count from 1 and are compared as text: "1" gives 0, while "01" matches no number.
int16_t partNamed(const char* value) {
    std::string_view v = value;
    for (int16_t k = 0; k < PART_COUNT; k++)
        if (v == PART_NAMES[k] || v == std::to_string(k + 1)) return k;
    return -1;
}

std::string parseViewerOptions(int argc, char** argv) {
    uint8_t loop = 0;
    int16_t part = 0;
    for (int i = 1; i < argc; i++) {
        if (!argv[i]) continue;
        if (std::strcmp(argv[i], "-loop") == 0) loop = 1;
        if (std::strcmp(argv[i], "-part") != 0) continue;
        // The value is consumed here, so in "-part -loop" the second word is taken as a part name,
        // not a switch.
        const char* value = i + 1 < argc ? argv[++i] : nullptr;
        part = value ? partNamed(value) : -1;
        if (part < 0) {
            std::string names;
            for (std::string_view name : PART_NAMES)
                names += (names.empty() ? "" : ", ") + std::string(name);
            return std::string(value ? "bad part '" + std::string(value) + "'"
                                     : "-part needs a part") +
                   ": give 1.." + std::to_string(PART_COUNT) + " or one of " + names;
        }
    }
    loopShow = loop;
    firstPart = part;
    return "";
}

void resetViewerOptions() {
    loopShow = 0;
    firstPart = 0;
}

}  // namespace qf
