// song_openmpt.h: opens S3M bytes with libopenmpt for the music tests and renders them.
#pragma once

#include <libopenmpt/libopenmpt.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qf {

struct OpenmptModuleDeleter {
    void operator()(openmpt_module* m) const { openmpt_module_destroy(m); }
};
using OpenmptModule = std::unique_ptr<openmpt_module, OpenmptModuleDeleter>;

// Null when libopenmpt refuses the bytes.
OpenmptModule openS3m(const std::vector<uint8_t>& bytes);

std::vector<uint8_t> readFileBytes(const char* path);

// libopenmpt's returned texts belong to the caller: copy and release them.
std::string metadata(openmpt_module* mod, const char* key);
std::string sampleName(openmpt_module* mod, int index);

constexpr int RENDER_RATE = 44100;

}  // namespace qf
