// A video's chapters: where each part of the stretch begins, listed and in ffmpeg's format.
#include "capture/run/capture_chapters.h"

#include <cstdio>

#include "base/timing.h"
#include "scenes/parts.h"

namespace qf {

namespace {

constexpr int SECONDS_PER_MINUTE = 60;

// The first output frame at fps that shows the source frame `tick` ticks into the stretch or
// one after it (output frame j shows source frame floor(j·70 / fps)).
int64_t firstFrameShowing(int64_t tick, int fps) {
    return (tick * fps + RETRACE_RATE - 1) / RETRACE_RATE;
}

// ffmpeg's metadata format escapes these with a backslash.
std::string escapeMetadata(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '=' || c == ';' || c == '#' || c == '\\' || c == '\n') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

void ChapterMarker::tick(int part) {
    std::vector<Chapter>& chapters = found.chapters;
    if (chapters.empty() || chapters.back().part != part)
        chapters.push_back({part, firstFrameShowing(ticks, fps)});
    ticks++;
    found.frames = firstFrameShowing(ticks, fps);
}

std::string chapterName(int part) { return PART_NAMES[part - 1]; }

std::string chapterList(const std::vector<Chapter>& chapters, int fps) {
    std::string list;
    for (const Chapter& c : chapters) {
        int64_t seconds = c.frame / fps;
        char line[64];
        std::snprintf(line, sizeof line, "%lld:%02lld ",
                      static_cast<long long>(seconds / SECONDS_PER_MINUTE),
                      static_cast<long long>(seconds % SECONDS_PER_MINUTE));
        list += line + chapterName(c.part) + "\n";
    }
    return list;
}

std::string chapterMetadata(const ChapterMarks& marks, int fps) {
    std::string text = ";FFMETADATA1\n";
    const std::vector<Chapter>& chapters = marks.chapters;
    for (std::size_t i = 0; i < chapters.size(); i++) {
        int64_t end = i + 1 < chapters.size() ? chapters[i + 1].frame : marks.frames;
        text += "[CHAPTER]\nTIMEBASE=1/" + std::to_string(fps) +
                "\nSTART=" + std::to_string(chapters[i].frame) + "\nEND=" + std::to_string(end) +
                "\ntitle=" + escapeMetadata(chapterName(chapters[i].part)) + "\n";
    }
    return text;
}

}  // namespace qf
