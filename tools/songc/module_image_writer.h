// module_image_writer.h: lays a module out as the show's embedded ModuleImage: the 105-byte
// header, the order list, 64-byte instrument records, pattern blocks, the instrumentUsed
// flags and the delta-coded samples, little-endian and without gaps. The pointer fields are
// left 0: the loader resolves them.
#pragma once

#include <cstdint>
#include <vector>

#include "music/s3m/s3m_module.h"

namespace qf {

// Throws std::length_error when a count, a sample or a pattern does not fit its field.
std::vector<uint8_t> writeModuleImage(const S3mModule& module);

}  // namespace qf
