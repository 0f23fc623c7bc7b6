// capture_chapters.h: a video's chapters, one per part of the show that its stretch holds: the
// output frame each part begins at, as the capture's own run finds it, and what it is called.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qf {

struct Chapter {
    int part;       // 1..8, as --part counts them
    int64_t frame;  // the output frame the part begins at (0 for a part begun before the stretch)
};

struct ChapterMarks {
    std::vector<Chapter> chapters;
    int64_t frames = 0;  // the stretch's, where the last chapter ends
};

// Told the part of every tick of the stretch in turn, marks where each begins.
class ChapterMarker {
public:
    explicit ChapterMarker(int framesPerSecond) : fps(framesPerSecond) {}
    void tick(int part);
    const ChapterMarks& marks() const { return found; }

private:
    int fps;
    int64_t ticks = 0;
    ChapterMarks found;
};

// "shadow-torus": the chapter's name, the part's as --part takes it.
std::string chapterName(int part);

// One "M:SS name" line per chapter, as a video's description lists them.
std::string chapterList(const std::vector<Chapter>& chapters, int fps);

// The chapters in ffmpeg's metadata format (;FFMETADATA1), each ending where the next begins
// and the last at the stretch's end, in the frames' own time base.
std::string chapterMetadata(const ChapterMarks& marks, int fps);

}  // namespace qf
