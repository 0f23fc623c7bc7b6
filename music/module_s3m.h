// module_s3m.h: a loaded ModuleImage described as an S3M module, for the player to read.
#pragma once

#include "music/s3m/s3m_module.h"

namespace qf {

struct ModuleImage;

// Header, orders, instruments with the samples registered for them, packed patterns and the
// channel panning of a loaded image.
S3mModule describeLoadedModule(const ModuleImage& image);

}  // namespace qf
