// The help of the video, audio and png jobs: what each job makes and the options it takes.
#include <cstdio>
#include <string>

#include "capture/capture_options.h"
#include "capture/capture_presets.h"
#include "capture/loudness_meter.h"

namespace qf {

namespace {
// The upload preset's x264 setting, as measured against the exact frames.
constexpr const char* UPLOAD_MEASURED =
    "                      Its x264 setting puts quality first, for a site that\n"
    "                      re-encodes: 117 Mbit/s, luma SSIM 0.988 against the\n"
    "                      exact frames (1:00 to 1:20). The whole show: 2.0 GB\n"
    "                      (100 Mbit/s), SSIM 0.990, 8.2 cores' CPU time a second\n"
    "                      of show: real time wants 9 free cores. Superfast\n"
    "                      CRF 18: 155 Mbit/s, 0.993; veryfast CRF 22: 83\n"
    "                      Mbit/s, 0.982 but 18 cores' CPU time.\n";
constexpr int HELP_INDENT = 22, HELP_WIDTH = 78;

// Text in the help's second column, broken after commas.
void printWrapped(FILE* out, const std::string& text) {
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t comma = text.find(", ", start);
        std::size_t end = comma == std::string::npos ? text.size() : comma + 1;
        std::string piece = text.substr(start, end - start);
        if (!line.empty() && HELP_INDENT + line.size() + 1 + piece.size() > HELP_WIDTH) {
            std::fprintf(out, "%*s%s\n", HELP_INDENT, "", line.c_str());
            line.clear();
        }
        line += (line.empty() ? "" : " ") + piece;
        start = end + (comma == std::string::npos ? 0 : 1);
    }
    if (!line.empty()) std::fprintf(out, "%*s%s\n", HELP_INDENT, "", line.c_str());
}

}  // namespace

void printCaptureHelp(CaptureKind kind, FILE* out) {
    switch (kind) {
    case CaptureKind::VIDEO:
        std::fprintf(out,
                     "usage: quarterframe-capture video [OPTIONS] FILE.mkv|FILE.mp4\n"
                     "The show as a video file, picture and music in step, encoded by the\n"
                     "ffmpeg program found on PATH: H.264 (High, 4:2:0) and AAC, which web\n"
                     "browsers and video sites play; .mp4 has its index at the front, so it\n"
                     "streams. With --lossless: FFV1 and FLAC (.mkv, the exact frames), or\n"
                     "RGB H.264 and ALAC (.mp4), which web browsers do not play.\n");
        break;
    case CaptureKind::AUDIO:
        std::fprintf(out,
                     "usage: quarterframe-capture audio [OPTIONS] FILE.wav\n"
                     "The music alone as a 16-bit WAV file at 44100 Hz, mono or stereo.\n");
        break;
    case CaptureKind::PNG:
        std::fprintf(out,
                     "usage: quarterframe-capture png [OPTIONS] DIR\n"
                     "Numbered PNG frames (frame-000000.png, ...) in DIR, created if\n"
                     "missing.\n");
        break;
    }
    std::fprintf(out,
                 "the stretch (the show always runs from its start, so it looks the same;\n"
                 "the output begins at the first frame at or after the start):\n"
                 "  --from TIME         start at this show time: seconds (90, 90.5) or\n"
                 "                      [HH:]MM:SS[.mmm] (1:30, 1:30.250); default 0\n"
                 "  --to TIME           end before this show time (default: the end)\n"
                 "  --from-position P   start at this order position of the song (0..47)\n"
                 "  --to-position P     end after this order position (default 47)\n"
                 "  --part N            one part of the show, 1..8, first to last frame\n"
                 "options:\n");
    if (kind != CaptureKind::AUDIO)
        std::fprintf(out,
                     "  --size WxH          picture size, 4:3 with black bars otherwise\n"
                     "                      (default 1440x1080); 3840x2160 for uploads: sites\n"
                     "                      give 4K their better encodes (a 2880x2160 picture,\n"
                     "                      every pixel 9x9, one blended row or column between)\n"
                     "  --fps N             frames per second, 1..70 (default 70, the VGA's\n"
                     "                      rate); fewer drop frames, the music keeps its speed.\n"
                     "                      Frame i is source frame floor(i*70/N): at 60, what\n"
                     "                      a 60 Hz screen shows, the most video sites play\n"
                     "  --passes-per-frame N  passes drawn per frame (default 4: a whole\n"
                     "                      picture; 1 shows the trails of a slow machine)\n"
                     "  --threads N         picture scalers (default: one per core)\n");
    if (kind != CaptureKind::PNG)
        std::fprintf(out, "  --stereo            stereo sound (default mono)\n");
    if (kind != CaptureKind::PNG && loudnessMeterAvailable())
        std::fprintf(out,
                     "  --loudness LUFS     one fixed gain to this integrated loudness (EBU R128;\n"
                     "                      -14 is common on video sites), lowered if the true\n"
                     "                      peak would pass %.1f dBTP (%.1f for AAC); measured\n"
                     "                      by a first, sound-only run. Without it the sound is\n"
                     "                      as mixed; the summary gives its levels either way\n",
                     TRUE_PEAK_CEILING_DBTP, TRUE_PEAK_CEILING_DBTP - LOSSY_PEAK_MARGIN_DB);
    if (kind == CaptureKind::VIDEO)
        std::fprintf(out,
                     "  --crf N             x264 quality, 0..51, lower is better and larger\n"
                     "                      (default %d)\n"
                     "  --preset NAME       x264 preset, ultrafast .. veryslow (default %s)\n"
                     "                      The defaults are the same on every machine and keep\n"
                     "                      two cores ahead of real time. Measured on the whole\n"
                     "                      show at 1440x1080: 1.35 GB (66 Mbit/s), luma PSNR\n"
                     "                      38.4 dB and SSIM 0.956 against the exact frames;\n"
                     "                      1.5x real time on 2 cores, 3.4x to 4.0x on 15. With\n"
                     "                      4 cores or more, --preset superfast gives 0.93 GB\n"
                     "                      at a little better quality (SSIM 0.970).\n"
                     "  --lossless          lossless picture and sound\n",
                     DEFAULT_CRF, DEFAULT_X264_PRESET);
    if (kind == CaptureKind::VIDEO) {
        std::fprintf(out,
                     "  --chapters          a chapter per part, at its first frame, named as\n"
                     "                      --part names it (\"Part 3\"); the summary lists\n"
                     "                      them as \"0:00 Part 3\" lines for a description\n"
                     "  --metadata          the show's credits as artist, and the program and\n"
                     "                      its version as comment (title and year always)\n"
                     "  --for PRESET        settings for where the video goes, options after\n"
                     "                      it overriding them:\n");
        for (const CapturePreset& p : capturePresets()) {
            std::fprintf(out, "    %-17s %s:\n", p.name, p.purpose);
            printWrapped(out, describeCapturePreset(p.name));
            if (std::string(p.name) == "upload") std::fprintf(out, "%s", UPLOAD_MEASURED);
        }
    }
    std::fprintf(out,
                 "  --keep-partial      when interrupted, keep what was made so far (finished\n"
                 "                      so that it plays)\n"
                 "  --log FILE          log of the positions and parts against the frames and\n"
                 "                      the sample clock\n"
                 "  -q, --quiet         print errors only (no progress, no summary)\n"
                 "exit status: 0 done, 1 failure, 2 usage, 128+N ended by signal N (130\n"
                 "Ctrl-C, 143 SIGTERM, 129 SIGHUP)\n");
}

}  // namespace qf
