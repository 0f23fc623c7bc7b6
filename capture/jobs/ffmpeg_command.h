// ffmpeg_command.h: the ffmpeg argument vector for a video capture.
//
// Inputs: raw frames on standard input and raw 16-bit little-endian audio on descriptor 3.
// Lossy video arrives as yuv420p (BT.709, video range), converted and scaled by the capture
// itself, so ffmpeg hands it to x264 untouched; lossless video arrives as rgb24.
// Outputs by container and --lossless:
//   .mkv  H.264 High (x264, 4:2:0) + AAC         lossless: FFV1 (RGB) + FLAC
//   .mp4  H.264 High (x264, 4:2:0) + AAC,        lossless: H.264 RGB at QP 0 + ALAC
//         index at the front (streams)
// MP4 has no registered FFV1 or FLAC, hence x264's RGB mode and ALAC there; browsers play
// neither. Every track is flagged default; the title and year are in the metadata.
//
// target is where ffmpeg writes: "file:" and a path (so no part of a name is read as a protocol
// or an option), or "pipe:1". The container is named, not guessed from that name, which may
// be a temporary one or a device.
#pragma once

#include <string>
#include <vector>

#include "capture/cli/capture_options.h"
#include "capture/run/capture_chapters.h"

namespace qf {

constexpr const char* VIDEO_TITLE = "quarterframe";
constexpr const char* VIDEO_YEAR = "2026";  // the year this re-creation was made

// chapters: where the parts begin, written as the video's chapters (none: no chapters).
std::vector<std::string> ffmpegArguments(const CaptureOptions& options, const std::string& target,
                                         const ChapterMarks& chapters = {});

// Whether the file at path begins as a video of this container ("mkv", "mp4") does: the EBML
// header, or the MP4 file type box (first, since the index moves to the front). An encoder
// that reported success may still have written nothing.
bool startsAsContainer(const std::string& path, const std::string& container);

// Whether the video the options ask for plays in web browsers (lossless .mp4 does not).
bool playsInBrowsers(const CaptureOptions& options);

}  // namespace qf
