// S3M bytes opened with libopenmpt for the music tests.
#include "tests/music/song_openmpt.h"

#include <fstream>
#include <iterator>

namespace qf {

OpenmptModule openS3m(const std::vector<uint8_t>& bytes) {
    return OpenmptModule(openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

std::vector<uint8_t> readFileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

namespace {
std::string takeText(const char* text) {
    std::string copy = text ? text : "";
    openmpt_free_string(text);
    return copy;
}
}  // namespace

std::string metadata(openmpt_module* mod, const char* key) {
    return takeText(openmpt_module_get_metadata(mod, key));
}

std::string sampleName(openmpt_module* mod, int index) {
    return takeText(openmpt_module_get_sample_name(mod, index));
}

}  // namespace qf
