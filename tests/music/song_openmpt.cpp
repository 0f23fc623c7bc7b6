#include "tests/music/song_openmpt.h"

#include <fstream>
#include <iterator>

OpenmptModule openS3m(const std::vector<uint8_t>& bytes) {
    return OpenmptModule(openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr,
                                                            nullptr, nullptr, nullptr, nullptr,
                                                            nullptr, nullptr));
}

std::vector<uint8_t> readFileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
