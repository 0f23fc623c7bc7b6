// The help of the video, audio and png jobs: what each job makes and the options it takes.
#include <cstdio>

#include "capture/cli/capture_options.h"

namespace qf {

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
                     "                      (default 1440x1080)\n"
                     "  --fps N             frames per second, 1..70 (default 70, the VGA's\n"
                     "                      rate); fewer drop frames, the music keeps its speed\n"
                     "  --passes-per-frame N  passes drawn per frame (default 4: a whole\n"
                     "                      picture; 1 shows the trails of a slow machine)\n"
                     "  --threads N         picture scalers (default: one per core)\n");
    if (kind != CaptureKind::PNG)
        std::fprintf(out, "  --stereo            stereo sound (default mono)\n");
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
