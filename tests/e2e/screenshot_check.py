#!/usr/bin/env python3
"""Checks a screenshot the show saved, as a user looking at it would.

  screenshot_check.py SHOT.png [SHEET.png PART]

SHOT.png must be 1600x1200 with crisp pixels: 320x200 blocks of one colour each, every block 5
pixels wide and 6 tall (exactly 4:3, every screen pixel the same size), all its colours from the one palette of a fade level the show can upload. With a
contact sheet of the capture program (one 320x240 screen of each part, four by two) it must
also look more like PART's screen (1..8) than like any other part's. Prints the fade levels and
the distances; exit status 1 on a failure.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11_window import LEVELS_SHOWING  # noqa: E402

SCREEN_W, SCREEN_H = 320, 200
SHOT_W, SHOT_H = 1600, 1200
BLOCK_W, BLOCK_H = SHOT_W // SCREEN_W, SHOT_H // SCREEN_H
TILE_W, TILE_H = 320, 240


def decode(path):
    """(width, height, rgb bytes) of a PNG, through ffmpeg."""
    probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                            "stream=width,height", "-of", "csv=p=0", path],
                           capture_output=True, text=True, check=True)
    width, height = map(int, probe.stdout.strip().split(","))
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt",
                          "rgb24", "-"], capture_output=True, check=True).stdout
    return width, height, raw


def screen_of(raw):
    """The 320x200 screen behind a crisp screenshot, or a reason it is not one."""
    screen = []
    for sy in range(SCREEN_H):
        rows = range(BLOCK_H * sy, BLOCK_H * (sy + 1))
        for sx in range(SCREEN_W):
            left = BLOCK_W * sx
            first = raw[3 * (rows[0] * SHOT_W + left):][:3]
            for y in rows:
                block = raw[3 * (y * SHOT_W + left):3 * (y * SHOT_W + left + BLOCK_W)]
                if block != first * BLOCK_W:
                    return None, f"the block of screen pixel {sx},{sy} is not one colour"
            screen.append(tuple(first))
    return screen, ""


def main(argv):
    width, height, raw = decode(argv[1])
    if (width, height) != (SHOT_W, SHOT_H):
        print(f"FAIL: {width}x{height}, not {SHOT_W}x{SHOT_H}")
        return 1
    screen, why = screen_of(raw)
    if screen is None:
        print(f"FAIL: not crisp: {why}")
        return 1
    levels = None
    for colour in set(screen):
        showing = set(LEVELS_SHOWING.get(colour, ()))
        levels = showing if levels is None else levels & showing
    if not levels:
        print("FAIL: the colours are from no one palette of the show")
        return 1
    print(f"crisp, the palette of fade level {min(levels)}..{max(levels)}")
    if len(argv) < 4:
        return 0

    sheet_w, sheet_h, sheet = decode(argv[2])
    want = int(argv[3])
    distances = []
    for part in range(8):
        left, top = (part % 4) * TILE_W, (part // 4) * TILE_H
        total = 0
        for y in range(0, TILE_H, 2):
            row = sheet[3 * ((top + y) * sheet_w + left):]
            sy = y * SCREEN_H // TILE_H
            for x in range(0, TILE_W, 2):
                shot = screen[sy * SCREEN_W + x]
                total += sum(abs(shot[c] - row[3 * x + c]) for c in range(3))
        distances.append(total / (3 * (TILE_W // 2) * (TILE_H // 2)))
    nearest = min(range(8), key=lambda p: distances[p]) + 1
    print("mean distance to each part's screen: " +
          " ".join(f"{p + 1}:{d:.1f}" for p, d in enumerate(distances)))
    if nearest != want:
        print(f"FAIL: the screenshot looks most like part {nearest}, not part {want}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
