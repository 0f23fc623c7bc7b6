// bitmap_sources.h: reading the editable one-bit pictures of data/: plain PBM ("P1") files and
// the glyph sheet of the font. Both give one byte per pixel (1 set, 0 clear), row by row.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qf {

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// False with a reason when the text is not a P1 PBM of the stated size; `path` only names the
// source in the reason.
inline bool readPbm(std::istream& in, const std::string& path, Bitmap& out, std::string& why) {
    std::string text, line;
    while (std::getline(in, line)) text += line.substr(0, line.find('#')) + "\n";
    std::istringstream s(text);
    std::string magic;
    s >> magic >> out.width >> out.height;
    if (magic != "P1" || out.width <= 0 || out.height <= 0) {
        why = path + ": not a plain PBM (P1) picture";
        return false;
    }
    out.pixels.clear();
    char c;
    while (s.get(c) && out.pixels.size() < std::size_t(out.width) * out.height) {
        if (c == '0' || c == '1')
            out.pixels.push_back(c == '1');
        else if (!std::isspace(static_cast<unsigned char>(c))) {
            why = path + ": unexpected character in the pixels";
            return false;
        }
    }
    if (out.pixels.size() != std::size_t(out.width) * out.height) {
        why = path + ": fewer pixels than its size says";
        return false;
    }
    return true;
}

// The font sheet: for each of the characters 32..95 a line "glyph CODE CHAR" and 16 rows of 16
// pixels ('#' set, '.' clear); '#' at the start of other lines begins a comment. The glyphs land
// sixteen to a row in a 256×64 picture.
inline bool readGlyphSheet(std::istream& in, const std::string& path, Bitmap& out,
                           std::string& why) {
    constexpr int GLYPH = 16, FIRST = 32, COUNT = 64, PER_ROW = 16;
    out.width = GLYPH * PER_ROW;
    out.height = GLYPH * (COUNT / PER_ROW);
    out.pixels.assign(std::size_t(out.width) * out.height, 0);
    std::vector<bool> seen(COUNT, false);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& reason) {
        why = path + ":" + std::to_string(lineNumber) + ": " + reason;
        return false;
    };
    while (std::getline(in, line)) {
        lineNumber++;
        if (line.rfind("glyph ", 0) != 0) {
            if (line.empty() || line[0] == '#') continue;
            return fail("expected 'glyph CODE CHAR'");
        }
        // strtol rather than atoi: a code too long for an int is refused, not undefined.
        long code = std::strtol(line.c_str() + 6, nullptr, 10);
        if (code < FIRST || code >= FIRST + COUNT || seen[code - FIRST])
            return fail("bad or repeated character code");
        int g = static_cast<int>(code - FIRST);
        seen[g] = true;
        for (int y = 0; y < GLYPH; y++) {
            lineNumber++;
            if (!std::getline(in, line) || line.size() < std::size_t(GLYPH))
                return fail("a glyph row needs 16 pixels");
            for (int x = 0; x < GLYPH; x++) {
                if (line[x] != '#' && line[x] != '.') return fail("pixels are '#' or '.'");
                int px = (g % PER_ROW) * GLYPH + x, py = (g / PER_ROW) * GLYPH + y;
                out.pixels[std::size_t(py) * out.width + px] = line[x] == '#';
            }
        }
    }
    for (int g = 0; g < COUNT; g++)
        if (!seen[g]) {
            why = path + ": no glyph for character " + std::to_string(g + FIRST);
            return false;
        }
    return true;
}

// The same readers on a file.
inline bool readSourceFile(bool (*reader)(std::istream&, const std::string&, Bitmap&, std::string&),
                           const std::string& path, Bitmap& out, std::string& why) {
    std::ifstream in(path);
    if (!in) {
        why = "cannot read " + path;
        return false;
    }
    return reader(in, path, out, why);
}
inline bool readPbm(const std::string& path, Bitmap& out, std::string& why) {
    return readSourceFile(readPbm, path, out, why);
}
inline bool readGlyphSheet(const std::string& path, Bitmap& out, std::string& why) {
    return readSourceFile(readGlyphSheet, path, out, why);
}

}  // namespace qf
