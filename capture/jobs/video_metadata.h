// video_metadata.h: what a published video says about itself beyond its title and year: the
// show's credit line as its artist, a comment naming the program that made it, and its
// chapters, as the extra ffmpeg arguments that write them (MKV and MP4 alike).
#pragma once

#include <string>
#include <vector>

#include "capture/cli/capture_options.h"
#include "capture/run/capture_chapters.h"

namespace qf {

// "NYRAVEL QUORT": the two names the show is signed with, as its credits show them.
std::string showCreditLine();

// "made with quarterframe-capture 0.1".
std::string captureComment();

// The chapters as one more ffmpeg input, given after the picture and the sound (so it is
// input 2): nothing when there are none.
std::vector<std::string> chapterInputArguments(const CaptureOptions& options,
                                               const ChapterMarks& marks);

// The output options that take the chapters from that input and, with --metadata, write the
// artist and comment.
std::vector<std::string> metadataOutputArguments(const CaptureOptions& options,
                                                 const ChapterMarks& marks);

// RFC 4648 base64, for the data: URL the chapters travel in.
std::string base64(const std::string& bytes);

}  // namespace qf
