// bin2cpp: turns a binary file into a C++ array, so the show carries its data inside itself.
// usage: bin2cpp NAME INPUT OUTPUT.cpp OUTPUT.h
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: bin2cpp NAME INPUT OUTPUT.cpp OUTPUT.h\n");
        return 2;
    }
    const char* name = argv[1];
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "bin2cpp: cannot read %s\n", argv[2]);
        return 1;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    FILE* cpp = std::fopen(argv[3], "w");
    FILE* h = std::fopen(argv[4], "w");
    if (!cpp || !h) {
        std::fprintf(stderr, "bin2cpp: cannot write the output\n");
        return 1;
    }
    std::fprintf(h, "#pragma once\n#include <cstddef>\n#include <cstdint>\n");
    std::fprintf(
        h, "namespace qf {\nextern const uint8_t %s[];\nextern const std::size_t %s_SIZE;\n}\n",
        name, name);
    // The source includes NAME.h whatever path argv[4] gives, so the header's file name has to
    // match. Its extern declarations give the array and the size external linkage, which const
    // objects at namespace scope lack by default.
    std::fprintf(cpp, "#include \"%s.h\"\nnamespace qf {\nconst uint8_t %s[] = {", name, name);
    for (std::size_t i = 0; i < bytes.size(); i++)
        std::fprintf(cpp, "%s%u,", i % 24 ? "" : "\n", bytes[i]);
    // An array needs at least one element, so an empty input gets a filler 0 while its _SIZE stays
    // 0.
    if (bytes.empty()) std::fprintf(cpp, "0");
    std::fprintf(cpp, "\n};\nconst std::size_t %s_SIZE = %zu;\n}  // namespace qf\n", name,
                 bytes.size());
    // Closing flushes what is still buffered, so a failure at that point gives status 1.
    return (std::fclose(cpp) || std::fclose(h)) ? 1 : 0;
}
