// ffmpeg_command.h: the ffmpeg argument vector for a video capture.
//
// Inputs: raw RGB frames (rgb24) on standard input and raw 16-bit little-endian audio on
// descriptor 3. Outputs by container and --lossless:
//   .mkv  H.264 (x264, 4:2:0, CRF 18) + AAC      lossless: FFV1 (RGB) + FLAC
//   .mp4  H.264 (x264, 4:2:0, CRF 18) + AAC      lossless: H.264 RGB at QP 0 + ALAC
// MP4 has no registered FFV1 or FLAC, hence x264's RGB mode and ALAC there. The output name
// goes to ffmpeg behind "file:", so no part of it is read as a protocol or an option.
#pragma once

#include <string>
#include <vector>

#include "capture/capture_options.h"

namespace qf {

std::vector<std::string> ffmpegArguments(const CaptureOptions& options);

}  // namespace qf
