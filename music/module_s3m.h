// module_s3m.h: a loaded ModuleImage described as an S3M module, for the player to read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "music/s3m/s3m_module.h"

namespace qf {

struct ModuleImage;

// Header, orders, instruments with the samples registered for them, packed patterns and the
// channel panning of a loaded image.
S3mModule describeLoadedModule(const ModuleImage& image);

// The song alone, from an image's bytes as stored (not loaded): header, orders and patterns,
// every instrument without its sample. Enough for the player to time the song, and read
// without the sound system. Nothing when the layout does not fit the bytes.
std::optional<S3mModule> describeModuleSong(std::span<const uint8_t> bytes);

}  // namespace qf
