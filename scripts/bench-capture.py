#!/usr/bin/env python3
"""Benchmark of the video capture: one run of `quarterframe-capture video`, timed.

    scripts/bench-capture.py [--capture BIN] [--cores 0,1] [--reference EXACT.mkv]
                             [--keep FILE] [-- CAPTURE OPTIONS...]
    scripts/bench-capture.py --against-ffmpeg [--runs N] [--capture BIN] [--cores 0-5]
                             [-- CAPTURE OPTIONS...]
    scripts/bench-capture.py {--frames-job | --late-stretch | --start-up} [--runs N]
                             [--capture BIN] [--baseline OTHER_BIN] [--cores 3]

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

The other three time one job each, run after run with --capture and --baseline (another build,
say main's) taking turns, and print the medians and the capture's ratio to the baseline:
--frames-job the frames job's time per written pass (passes 1:200 against 200:200, the
silent show at its default clock); --late-stretch a lossless tenth of a second at 1:00 against
the same at 0:00 (the lead-in's cost); --start-up `frames --passes 1:1`, start-up and the
first pass, on one core (the first of --cores, default 0) and on all.
A benchmark, not a test: it checks nothing and takes minutes.
"""

import argparse
import os
import re
import statistics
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


def side_by_side(a, runs_of):
    """runs_of(binary) -> list of commands timed together as one run; the medians per binary."""
    binaries = [a.capture] + ([a.baseline] if a.baseline else [])
    results = {b: [] for b in binaries}
    for _ in range(a.runs):  # in turns: a change in the machine's load hits both
        for b in binaries:
            results[b].append([timed(c) for c in runs_of(b)])
    medians = {}
    for b in binaries:
        medians[b] = [(statistics.median(r[k][0] for r in results[b]),
                       statistics.median(r[k][1] for r in results[b]))
                      for k in range(len(results[b][0]))]
    return medians


def jobs_benchmark(a):
    pin_one = ["taskset", "-c", (a.cores or "0").split(",")[0].split("-")[0]]
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "out")
        if a.frames_job:
            title = "frames job: 200 passes written against the last alone, per written pass"
            runs_of = lambda b: [[b, "frames", out + "-many", "--passes", "1:200"],
                                 [b, "frames", out + "-one", "--passes", "200:200"]]
            show = lambda m: (f"{(m[0][0] - m[1][0]) / 199 * 1000:.2f} ms wall, "
                              f"{(m[0][1] - m[1][1]) / 199 * 1000:.2f} ms CPU a written pass")
            key = lambda m: (m[0][1] - m[1][1])
        elif a.late_stretch:
            title = "late stretch: a lossless 0.1 s at 1:00 against the same at 0:00"
            runs_of = lambda b: [[b, "video", "--quiet", "--lossless", "--from", "1:00", "--to",
                                  "1:00.1", out + "-late.mkv"],
                                 [b, "video", "--quiet", "--lossless", "--to", "0:00.1",
                                  out + "-early.mkv"]]
            show = lambda m: (f"at 1:00 {m[0][0]:.2f} s wall {m[0][1]:.2f} s CPU, at 0:00 "
                              f"{m[1][0]:.2f} s wall {m[1][1]:.2f} s CPU: {m[0][0] / m[1][0]:.1f}x")
            key = lambda m: m[0][1]
        else:
            title = "start-up and the first pass (frames --passes 1:1), on one core and on all"
            runs_of = lambda b: [pin_one + [b, "frames", out + "-1", "--passes", "1:1"],
                                 [b, "frames", out + "-all", "--passes", "1:1"]]
            show = lambda m: (f"one core {m[0][0] * 1000:.1f} ms wall {m[0][1] * 1000:.1f} ms CPU, "
                              f"all {m[1][0] * 1000:.1f} ms wall {m[1][1] * 1000:.1f} ms CPU")
            key = None
        medians = side_by_side(a, runs_of)
    print(f"{title}; medians of {a.runs} runs")
    for b, m in medians.items():
        print(f"{b}: {show(m)}")
    if a.baseline:
        m, base = medians[a.capture], medians[a.baseline]
        if key:
            print(f"against the baseline: {key(m) / key(base):.2f}x the CPU")
        else:
            print(f"against the baseline: one core {m[0][0] / base[0][0]:.2f}x the wall time, "
                  f"all cores {m[1][0] / base[1][0]:.2f}x")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--capture", default=os.path.join(ROOT, "build", "quarterframe-capture"))
    parser.add_argument("--cores", help="taskset core list, e.g. 0,1")
    parser.add_argument("--reference", help="the exact frames: a lossless .mkv of the stretch")
    parser.add_argument("--keep", help="keep the video under this name")
    parser.add_argument("--against-ffmpeg", action="store_true",
                        help="the capture against ffmpeg alone on the same frames")
    parser.add_argument("--runs", type=int, default=3, help="runs of each, side by side")
    parser.add_argument("--frames-job", action="store_true", help="time per written pass")
    parser.add_argument("--late-stretch", action="store_true", help="a stretch at 1:00 and at 0:00")
    parser.add_argument("--start-up", action="store_true", help="start-up and the first pass")
    parser.add_argument("--baseline", help="another build's quarterframe-capture, side by side")
    parser.add_argument("options", nargs="*", help="capture options (after --)")
    a = parser.parse_args()
    if a.against_ffmpeg:
        return against_ffmpeg(a)
    if a.frames_job or a.late_stretch or a.start_up:
        return jobs_benchmark(a)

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
