#!/usr/bin/env python3
"""The page's display frames in each browser engine (scripts/web.sh build first): the silent
show in real time in a viewport of each size, and for each engine and size the display frames a
second (requestAnimationFrame's count) and, where the browser's processes can be told (Firefox,
WebKit), the processor time they spend a display frame.

  bench/web_engines_bench.py [SITE_DIR] [--engines chromium,firefox,webkit]
                             [--sizes 640x480,1280x960] [--seconds 5] [--what page|idle]
                             [--cores N]

--what idle leaves the canvas alone once the show runs (the show's passes go on): what the page's
drawing costs is the difference. WebKit runs in Xvfb, as in the tests; with Firefox and WebKit the
browser's processes are found as the descendants of the process the driver started. --cores N
keeps the browsers (and this script) on the first N processors, as a small machine has."""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import engines  # noqa: E402
from page_server import serve  # noqa: E402

COUNT_FRAMES = ("(() => { window.qfFrames = 0; const f = () => { qfFrames++;"
                " requestAnimationFrame(f); }; f(); return true; })()")
LEAVE_CANVAS = "(() => { qfPage.showFrame = () => {}; return true; })()"


def processor_seconds(root):
    """User and system time of ROOT's descendants and ROOT, from /proc."""
    children, spent = {}, {}
    tick = os.sysconf("SC_CLK_TCK")
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
        spent[int(entry)] = (int(fields[11]) + int(fields[12])) / tick
    total, todo = 0.0, [root]
    while todo:
        pid = todo.pop()
        total += spent.get(pid, 0)
        todo += children.get(pid, [])
    return total


def measure(browser, base, size, seconds, idle):
    browser.set_viewport(*size)
    browser.open(base + "index.html?nosound")
    browser.wait_for("window.qfPage && qfPage.state === 'waiting'", 60)
    if idle:
        browser.evaluate(LEAVE_CANVAS)
    browser.press("Space", " ", 32)
    browser.wait_for("qfPage.framesShown > 30 || (qfPage.state === 'running' &&"
                     " qfPage.runs > 0 && performance.now() - qfPage.startedAt > 2000)", 60)
    browser.evaluate(COUNT_FRAMES)
    root = browser.process.pid
    frames, started, cpu = browser.evaluate("qfFrames"), time.monotonic(), processor_seconds(root)
    time.sleep(seconds)
    frames = browser.evaluate("qfFrames") - frames
    elapsed, cpu = time.monotonic() - started, processor_seconds(root) - cpu
    canvas = browser.evaluate("(() => { const r = document.getElementById('screen')"
                              ".getBoundingClientRect(); return [r.width, r.height]; })()")
    browser.press("Escape", "Escape", 27)
    browser.wait_for("qfPage.state === 'ended'", 30)
    return frames / elapsed, cpu * 1000 / max(1, frames), canvas


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("web_dir", nargs="?",
                        default=os.path.join(os.path.dirname(__file__), "..", "build-web", "site"))
    parser.add_argument("--engines", default="chromium,firefox,webkit")
    parser.add_argument("--sizes", default="640x480,1280x960")
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("--what", choices=("page", "idle"), default="page")
    parser.add_argument("--cores", type=int)
    args = parser.parse_args()
    if args.cores:
        os.sched_setaffinity(0, sorted(os.sched_getaffinity(0))[:args.cores])
    sizes = [tuple(int(v) for v in s.split("x")) for s in args.sizes.split(",")]
    with serve(args.web_dir) as base:
        for engine in args.engines.split(","):
            if not engines.available(engine):
                print("%s: not installed" % engine)
                continue
            with engines.launch(engine, sound=False) as browser:
                for size in sizes:
                    rate, cpu_ms, canvas = measure(browser, base, size, args.seconds,
                                                   args.what == "idle")
                    print("%-8s %4dx%-4d canvas %4.0fx%-4.0f %5.1f frames/s  %5.1f ms CPU a frame"
                          % (engine, size[0], size[1], canvas[0], canvas[1], rate, cpu_ms))


if __name__ == "__main__":
    main()
