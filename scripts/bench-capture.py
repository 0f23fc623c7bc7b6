#!/usr/bin/env python3
"""Benchmark of the video capture: one run of `quarterframe-capture video`, timed.

    scripts/bench-capture.py [--capture BIN] [--cores 0,1] [--reference EXACT.mkv]
                             [--keep FILE] [-- CAPTURE OPTIONS...]
    scripts/bench-capture.py --against-ffmpeg [--runs N] [--capture BIN] [--cores 0-5]
                             [-- CAPTURE OPTIONS...]

Runs the capture (the whole show unless the options choose a stretch) with its progress
lines on a pipe, and prints: wall time, speed against real time, file size and average bit
rate, and the speed of every part (from the moments its first progress line arrived). With
--cores the capture and its encoder run on those cores only (taskset). With --reference, the
video is compared with the exact frames, a lossless .mkv of the same stretch (made first when
the file is missing): PSNR and SSIM over all frames in YUV, and PSNR in RGB.

With --against-ffmpeg, the capture is measured against ffmpeg alone: a first run records the
frames and sound that the capture hands its encoder (into files in /dev/shm), then the capture
and ffmpeg with the same arguments reading those files take turns, N runs each (default 3) on
the same cores, and it prints the wall and CPU times (user + system, encoder included) of each
run, their medians and the capture's ratios to ffmpeg alone.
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
        for line in process.stderr:
            now = time.monotonic() - start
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


# Stands in for ffmpeg once: writes its arguments, its standard input and its descriptor 3
# into the folder it is given, side by side, so that neither pipe waits for the other.
RECORDER = """#!/bin/sh
printf '%s\\0' "$@" > "$QF_RECORD/args"
cat <&3 > "$QF_RECORD/audio" &
cat > "$QF_RECORD/video"
wait
"""


def timed(command):
    """Wall and CPU seconds (user + system, with everything it started) of one command."""
    start = time.monotonic()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        sys.exit(f"bench-capture: {command[0]} failed ({status})")
    return wall, usage.ru_utime + usage.ru_stime


def against_ffmpeg(a):
    ffmpeg = subprocess.run(["which", "ffmpeg"], capture_output=True, text=True).stdout.strip()
    if not ffmpeg:
        sys.exit("bench-capture: ffmpeg is not on PATH")
    pin = ["taskset", "-c", a.cores] if a.cores else []
    with tempfile.TemporaryDirectory() as work, \
            tempfile.TemporaryDirectory(dir="/dev/shm") as record:
        fake = os.path.join(work, "bin")
        os.mkdir(fake)
        with open(os.path.join(fake, "ffmpeg"), "w") as f:
            f.write(RECORDER)
        os.chmod(os.path.join(fake, "ffmpeg"), 0o755)
        output = os.path.join(work, "bench.mp4")
        environment = dict(os.environ, PATH=fake + ":" + os.environ["PATH"], QF_RECORD=record)
        subprocess.run([a.capture, "video", "--quiet"] + a.options + [output], env=environment,
                       check=True)
        with open(os.path.join(record, "args"), "rb") as f:
            args = f.read().decode().split("\0")[:-1]
        # The same command, its inputs the recorded streams, its output a file of its own.
        args[0] = ffmpeg
        args = [{"pipe:0": "file:" + os.path.join(record, "video"),
                 "pipe:3": "file:" + os.path.join(record, "audio")}.get(x, x) for x in args]
        args[-1] = "file:" + os.path.join(work, "alone.mp4")
        frames = os.path.getsize(os.path.join(record, "video"))
        print(f"{frames / 1e6:.0f} MB of frames; cores {a.cores or 'all'}")
        tool_runs, alone_runs = [], []
        for run in range(a.runs):  # side by side: a change in the machine's load hits both
            tool_runs.append(timed(pin + [a.capture, "video", "--quiet"] + a.options + [output]))
            alone_runs.append(timed(pin + args))
            print(f"run {run + 1}: capture {tool_runs[-1][0]:.2f} s wall {tool_runs[-1][1]:.2f} s "
                  f"CPU; ffmpeg alone {alone_runs[-1][0]:.2f} s wall {alone_runs[-1][1]:.2f} s CPU")
        median = lambda runs, k: sorted(r[k] for r in runs)[len(runs) // 2]
        tool_wall, tool_cpu = median(tool_runs, 0), median(tool_runs, 1)
        alone_wall, alone_cpu = median(alone_runs, 0), median(alone_runs, 1)
        print(f"median: capture {tool_wall:.2f} s wall {tool_cpu:.2f} s CPU, ffmpeg alone "
              f"{alone_wall:.2f} s wall {alone_cpu:.2f} s CPU: {tool_wall / alone_wall:.2f}x the "
              f"wall time, {tool_cpu / alone_cpu:.2f}x the CPU")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--capture", default=os.path.join(ROOT, "build", "quarterframe-capture"))
    parser.add_argument("--cores", help="taskset core list, e.g. 0,1")
    parser.add_argument("--reference", help="the exact frames: a lossless .mkv of the stretch")
    parser.add_argument("--keep", help="keep the video under this name")
    parser.add_argument("--against-ffmpeg", action="store_true",
                        help="the capture against ffmpeg alone on the same frames")
    parser.add_argument("--runs", type=int, default=3, help="runs of each, with --against-ffmpeg")
    parser.add_argument("options", nargs="*", help="capture options (after --)")
    a = parser.parse_args()
    if a.against_ffmpeg:
        return against_ffmpeg(a)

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
                run_capture(a, a.capture, None, a.reference, ["--lossless"] + stretch)
            print("against the exact frames: " + quality(output, a.reference))


if __name__ == "__main__":
    main()
