// A published video's credits, program and chapters as ffmpeg arguments.
#include "capture/jobs/video_metadata.h"

#include <algorithm>

#include "PROGRAM_VERSION.h"
#include "scenes/show_texts.h"

namespace qf {

namespace {

// Input 0 is the picture, 1 the sound.
constexpr const char* CHAPTER_INPUT = "2";

}  // namespace

std::string showCreditLine() {
    return std::string(SHOW_TEXTS.firstCredit) + " " + SHOW_TEXTS.secondCredit;
}

std::string captureComment() {
    return std::string("made with quarterframe-capture ") + PROGRAM_VERSION;
}

std::string base64(const std::string& bytes) {
    static const char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Three bytes make four digits of six bits each; a short last group is padded with '='.
    constexpr int DIGIT_BITS = 6;
    constexpr uint32_t DIGIT_MASK = (1u << DIGIT_BITS) - 1;
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::size_t left = std::min<std::size_t>(bytes.size() - i, 3);
        uint32_t group = 0;
        for (std::size_t k = 0; k < 3; k++)
            group = group << 8 | (k < left ? static_cast<uint8_t>(bytes[i + k]) : 0u);
        for (int d = 0; d < 4; d++)
            out += d <= static_cast<int>(left)
                       ? DIGITS[(group >> (DIGIT_BITS * (3 - d))) & DIGIT_MASK]
                       : '=';
    }
    return out;
}

std::vector<std::string> chapterInputArguments(const CaptureOptions& o, const ChapterMarks& marks) {
    if (marks.chapters.empty()) return {};
    // A data: URL, so that no file has to be made, found and removed beside the output.
    std::string text = chapterMetadata(marks, o.fps);
    return {"-f", "ffmetadata", "-i", "data:text/plain;base64," + base64(text)};
}

std::vector<std::string> metadataOutputArguments(const CaptureOptions& o,
                                                 const ChapterMarks& marks) {
    std::vector<std::string> a;
    if (!marks.chapters.empty()) a.insert(a.end(), {"-map_chapters", CHAPTER_INPUT});
    if (o.metadata)
        a.insert(a.end(), {"-metadata", "artist=" + showCreditLine(), "-metadata",
                           "comment=" + captureComment()});
    return a;
}

}  // namespace qf
