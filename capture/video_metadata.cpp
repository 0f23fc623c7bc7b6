#include "capture/video_metadata.h"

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
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
        out += DIGITS[(group >> 18) & 63];
        out += DIGITS[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? DIGITS[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? DIGITS[group & 63] : '=';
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
