#!/usr/bin/env python3
"""Benchmark of the video capture: one run of `quarterframe-capture video`, timed.

    scripts/bench-capture.py [--capture BIN] [--cores 0,1] [--reference EXACT.mkv]
                             [--keep FILE] [-- CAPTURE OPTIONS...]

Runs the capture (the whole show unless the options choose a stretch) with its progress
lines on a pipe, and prints: wall time, speed against real time, file size and average bit
rate, and the speed of every part (from the moments its first progress line arrived). With
--cores the capture and its encoder run on those cores only (taskset). With --reference, the
video is compared with the exact frames, a lossless .mkv of the same stretch (made first when
the file is missing): PSNR and SSIM over all frames in YUV, and PSNR in RGB.
A benchmark, not a test: it checks nothing and takes minutes.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TICKS_PER_SECOND = 70
SAMPLE_RATE = 44100


def run_capture(args, capture, cores, output, extra):
    log = output + ".log"
    command = [capture, "video", "--log", log] + extra + [output]
    if cores:
        command = ["taskset", "-c", cores] + command
    start = time.monotonic()
    part_walls = {1: 0.0}  # the first part begins with the run
    with subprocess.Popen(command, stderr=subprocess.PIPE, text=True) as process:
        last_percent = 0
        for line in process.stderr:
            now = time.monotonic() - start
            # A first run (loudness, chapters) has a progress line of its own: the capture's
            # begins when the percentage starts again.
            percent = re.search(r"(\d+)%", line)
            if percent and int(percent.group(1)) < last_percent:
                part_walls = {1: now}
            last_percent = int(percent.group(1)) if percent else last_percent
            found = re.search(r"part (\d) of 8", line)
            if found and int(found.group(1)) not in part_walls:
                part_walls[int(found.group(1))] = now
            if "wrote" not in line and "%" not in line:
                sys.stderr.write(line)
        status = process.wait()
    wall = time.monotonic() - start
    if status != 0:
        sys.exit(f"bench-capture: the capture failed ({status})")
    # The log: "frame J sample S position P part K" at each change, "frames J samples S".
    part_starts, samples = {}, 0
    with open(log) as f:
        for line in f:
            words = line.split()
            if words[0] == "frame" and int(words[7]) + 1 not in part_starts:
                part_starts[int(words[7]) + 1] = int(words[3]) / SAMPLE_RATE
            if words[0] == "frames":
                samples = int(words[3])
    os.unlink(log)
    return wall, samples / SAMPLE_RATE, part_starts, part_walls


def quality(video, reference):
    # Frame by frame (both renumbered, so container timestamps cannot pair the wrong frames):
    # the video against the exact frames made yuv420p by ffmpeg (BT.709, video range), as
    # encoders are measured, and back in RGB as a player shows it against the exact RGB.
    count = "setpts=N/(70*TB)"
    to_yuv = "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p"
    to_rgb = "scale=in_color_matrix=bt709:in_range=tv,format=gbrp"
    graph = (f"[0:v]{count},split=3[a1][a2][a3];[1:v]{count},split=3[b1][b2][b3];"
             f"[b1]{to_yuv}[y1];[b2]{to_yuv}[y2];[a1][y1]psnr;[a2][y2]ssim;"
             f"[a3]{to_rgb}[r1];[b3]format=gbrp[r2];[r1][r2]psnr")
    result = subprocess.run(
        ["ffmpeg", "-hide_banner", "-nostdin", "-i", video, "-i", reference, "-lavfi", graph,
         "-f", "null", "-"], stderr=subprocess.PIPE, text=True, check=True)
    yuv = re.search(r"PSNR y:([0-9.]+) .* average:([0-9.]+)", result.stderr)
    rgb = re.search(r"PSNR r:.* average:([0-9.]+)", result.stderr)
    ssim = re.search(r"SSIM Y:([0-9.]+) .* All:([0-9.]+)", result.stderr)
    return (f"YUV PSNR Y {yuv.group(1)} dB (all planes {yuv.group(2)}), SSIM Y {ssim.group(1)} "
            f"(all {ssim.group(2)}); RGB PSNR {rgb.group(1)} dB")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--capture", default=os.path.join(ROOT, "build", "quarterframe-capture"))
    parser.add_argument("--cores", help="taskset core list, e.g. 0,1")
    parser.add_argument("--reference", help="the exact frames: a lossless .mkv of the stretch")
    parser.add_argument("--keep", help="keep the video under this name")
    parser.add_argument("options", nargs="*", help="capture options (after --)")
    a = parser.parse_args()

    with tempfile.TemporaryDirectory() as work:
        output = a.keep or os.path.join(work, "bench.mp4")
        wall, seconds, part_starts, part_walls = run_capture(a, a.capture, a.cores, output,
                                                             a.options)
        size = os.path.getsize(output)
        where = f"cores {a.cores}" if a.cores else f"all {os.cpu_count()} cores"
        print(f"{where}: {seconds:.1f} s of show in {wall:.1f} s wall = {seconds / wall:.2f}x "
              f"real time; {size / 1e6:.0f} MB, {size * 8 / seconds / 1e6:.1f} Mbit/s")
        # Per part: its show time against the wall time between its first progress line and
        # the next part's (the last: to the end of the run).
        parts = sorted(p for p in part_walls if p in part_starts)
        speeds = []
        for i, p in enumerate(parts):
            show_end = part_starts[parts[i + 1]] if i + 1 < len(parts) else seconds
            wall_end = part_walls[parts[i + 1]] if i + 1 < len(parts) else wall
            spent = wall_end - part_walls[p]
            if spent > 0:
                speeds.append(f"part {p} {(show_end - part_starts[p]) / spent:.2f}x")
        print("per part: " + ", ".join(speeds))
        if a.reference:
            if not os.path.exists(a.reference):
                stretch, skip = [], False
                for o in a.options:  # the stretch and size, not the lossy encoder's settings
                    if not skip and o not in ("--crf", "--preset", "-q"):
                        stretch.append(o)
                    skip = o in ("--crf", "--preset")
                # Last, so that no preset (--for) turns it off again.
                run_capture(a, a.capture, None, a.reference, stretch + ["--lossless"])
            print("against the exact frames: " + quality(output, a.reference))


if __name__ == "__main__":
    main()
