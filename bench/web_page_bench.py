#!/usr/bin/env python3
"""The page's speed and timing in headless Chromium (scripts/web.sh build first).

  bench/web_page_bench.py [WEB_DIR]            the silent show on the frames job's virtual
                                               clock: start-up and the mean pass per part
  bench/web_page_bench.py [WEB_DIR] --sound    the whole show in real time with Web Audio
                                               (about three minutes): start-up, pass per
                                               part, and how far each part's first frame on
                                               the canvas is from its sound"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import devtools  # noqa: E402

LAST_PASS = 12288  # the last pass before the show's end on the virtual clock


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    sound = "--sound" in sys.argv
    web_dir = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "build-web", "site")
    query = "" if sound else "?clock=260&last=%d" % LAST_PASS
    with devtools.serve(web_dir) as base:
        browser = devtools.Browser()
        try:
            opened = time.monotonic()
            browser.open(base + "index.html" + query)
            browser.wait_for("window.qfPage && qfPage.state === 'waiting'", 60)
            print("load to the title picture: %.2f s" % (time.monotonic() - opened))
            browser.press("Space", " ", 32)
            browser.wait_for("qfPage.state === 'ended'", 400, poll=0.5)
            page = browser.evaluate(
                "({first: qfPage.firstFrameAt - qfPage.startedAt, passTimes: qfPage.passTimes,"
                " partStarts: qfPage.partStarts, shown: qfPage.framesShown,"
                " latency: Module.qfAudio ? [Module.qfAudio.context.baseLatency,"
                " Module.qfAudio.context.outputLatency] : null})")
        finally:
            browser.close()
    print("press to the first frame: %.0f ms" % page["first"])
    print("frames shown: %d" % page["shown"])
    for part, entry in enumerate(page["passTimes"]):
        print("part %d: %7d passes, %.3f ms a pass" % (
            part, entry["passes"], entry["ms"] / entry["passes"]))
    if sound:
        print("base and output latency: %s s" % page["latency"])
        for start in page["partStarts"]:
            lead = start["audioLeadMs"]
            print("part %d begins on the canvas %s ms after its sound" % (
                start["part"], "?" if lead is None else "%.1f" % lead))


if __name__ == "__main__":
    main()
