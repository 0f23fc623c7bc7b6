#!/usr/bin/env python3
"""The page in headless Chromium, from a local static server, started by a synthetic key.

  browser_test.py frame WEB_DIR NATIVE_CAPTURE
      On the frames job's virtual clock the page stops after one pass of the landscape part;
      the canvas then shows exactly that pass's frame through that pass's DAC, and the frame
      and DAC the page reports hash the same as the native capture's for the same pass.
  browser_test.py stop WEB_DIR
      With Web Audio playing, Esc ends the show: the page says so and the audio context is
      closed.
  browser_test.py mute WEB_DIR
      Mute closes the sound mid-show; the show goes on, silent, on the music's timing.
  browser_test.py keys WEB_DIR
      The desktop's keys: F11 and Alt+Enter switch fullscreen on and off and a modifier alone
      does nothing, none of them ends the show; a letter does.
  browser_test.py extras WEB_DIR NATIVE_CAPTURE
      The viewer's extras: ?part=7 begins with part 7's first pass, all white, and on the
      virtual clock reaches the capture's contact-sheet screen of part 7; Print Screen
      downloads exactly the canvas, 1280x960 with crisp pixels, and ends nothing; ?loop starts
      the show again at its end until a key ends it.
  browser_test.py timing WEB_DIR
      With Web Audio, the second part begins on the canvas when its order position is heard:
      no sooner, and within a few display frames after.

Skipped (status 77) without a web build or Chromium, unless QF_REQUIRE_WEB=1."""

import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import screenshot_check  # noqa: E402

SKIP = 77
WIDTH, HEIGHT = 320, 200
CLOCK_RATE = 260
LAST_PASS = 7000  # inside the landscape with the table


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for b in data:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def to_8bit(c):
    return (c << 2) | (c >> 4)


def start_show(browser, url):
    browser.open(url)
    browser.wait_for("window.qfPage && qfPage.state === 'waiting'", 60)
    browser.press("Space", " ", 32)


def frame_test(web_dir, native_capture):
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([native_capture, "frames", work, "--clock", str(CLOCK_RATE),
                        "--passes", "%d:%d" % (LAST_PASS, LAST_PASS)],
                       check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(work, "frame-%06d.bin" % LAST_PASS), "rb") as f:
            frame = f.read()
        with open(os.path.join(work, "dac-%06d.bin" % LAST_PASS), "rb") as f:
            dac = f.read()

    with devtools.serve(web_dir) as base:
        browser = devtools.Browser()
        try:
            start_show(browser, base + "index.html?clock=%d&last=%d" % (CLOCK_RATE, LAST_PASS))
            browser.wait_for("qfPage.state === 'ended'", 120)
            shown = browser.evaluate("qfPage.frame")
            status = browser.evaluate("qfPage.exitStatus")
            canvas = base64.b64decode(browser.evaluate(
                "(() => { const d = document.getElementById('screen').getContext('2d')"
                ".getImageData(0, 0, %d, %d).data; let s = '';"
                " for (let i = 0; i < d.length; i += 8192)"
                " s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));"
                " return btoa(s); })()" % (WIDTH, HEIGHT)))
        finally:
            browser.close()

    failures = []
    if status != 0:
        failures.append("the show ended with status %r" % status)
    if shown["pass"] != LAST_PASS:
        failures.append("the canvas shows pass %d, not %d" % (shown["pass"], LAST_PASS))
    if shown["frameHash"] != fnv1a64(frame):
        failures.append("frame hash %s, native %s" % (shown["frameHash"], fnv1a64(frame)))
    if shown["dacHash"] != fnv1a64(dac):
        failures.append("DAC hash %s, native %s" % (shown["dacHash"], fnv1a64(dac)))
    palette = [tuple(to_8bit(c) for c in dac[3 * i:3 * i + 3]) for i in range(256)]
    colours = {tuple(canvas[i:i + 3]) for i in range(0, len(canvas), 4)}
    strangers = colours - set(palette)
    if strangers:
        failures.append("%d canvas colours are not in the palette, e.g. %s"
                        % (len(strangers), sorted(strangers)[:3]))
    wrong = sum(1 for p in range(WIDTH * HEIGHT)
                if tuple(canvas[4 * p:4 * p + 3]) != palette[frame[p]] or canvas[4 * p + 3] != 255)
    if wrong:
        failures.append("%d canvas pixels differ from the native frame through its DAC" % wrong)
    return failures, "pass %d: frame %s, DAC %s, %d colours" % (
        shown["pass"], shown["frameHash"], shown["dacHash"], len(colours))


def canvas_rgba(browser):
    return base64.b64decode(browser.evaluate(
        "(() => { const d = document.getElementById('screen').getContext('2d')"
        ".getImageData(0, 0, %d, %d).data; let s = '';"
        " for (let i = 0; i < d.length; i += 8192)"
        " s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));"
        " return btoa(s); })()" % (WIDTH, HEIGHT)))


SHEET_PASS = 512  # part 7 from position 26: position 28, row 0, the sheet's moment of part 7


def extras_test(web_dir, native_capture):
    failures = []
    with tempfile.TemporaryDirectory() as work, devtools.serve(web_dir) as base:
        sheet = os.path.join(work, "sheet.png")
        subprocess.run([native_capture, "sheet", sheet], check=True, stdout=subprocess.DEVNULL)
        downloads = os.path.join(work, "downloads")
        os.mkdir(downloads)
        browser = devtools.Browser()
        try:
            browser.command("Browser.setDownloadBehavior", behavior="allow",
                            downloadPath=downloads)
            # The first picture of ?part=7: its first pass, white, as the capture's first
            # frame of the part is.
            start_show(browser, base + "index.html?part=7&clock=%d&last=1" % CLOCK_RATE)
            browser.wait_for("qfPage.state === 'ended'", 60)
            first = browser.evaluate("qfPage.frame")
            if (first["pass"], first["partIndex"], first["partTick"], first["musicTime"] >> 6) \
                    != (1, 6, 0, 26):
                failures.append("?part=7 begins with %s" % first)
            if set(canvas_rgba(browser)) != {255}:
                failures.append("?part=7's first picture is not all white")

            start_show(browser, base + "index.html?part=7&clock=%d&last=%d"
                       % (CLOCK_RATE, SHEET_PASS))
            browser.wait_for("qfPage.state === 'ended'", 60)
            canvas = canvas_rgba(browser)
            browser.press("PrintScreen", "PrintScreen", 44)
            name = browser.wait_for("qfPage.screenshots.length && qfPage.screenshots[0].name", 10)
            path = os.path.join(downloads, name)
            deadline = time.monotonic() + 10
            while not os.path.isfile(path) and time.monotonic() < deadline:
                time.sleep(0.1)
            if not os.path.isfile(path):
                failures.append("Print Screen downloaded no %s (%s)" % (name, os.listdir(downloads)))
            else:
                width, height, shot = screenshot_check.decode(path)
                want = bytearray()
                for y in range(960):
                    row = canvas[4 * WIDTH * (y * HEIGHT // 960):][:4 * WIDTH]
                    for x in range(1280):
                        want += row[4 * (x >> 2):4 * (x >> 2) + 3]
                if (width, height) != (1280, 960) or shot != bytes(want):
                    failures.append("the download %s (%dx%d) is not the canvas scaled"
                                    % (name, width, height))
                result = subprocess.run([sys.executable, screenshot_check.__file__, path, sheet,
                                         "7"], capture_output=True, text=True)
                print(result.stdout.strip())
                if result.returncode != 0:
                    failures.append("the download is not part 7's picture: " + result.stdout)

            # ?loop: part 8 to its end, then part 8 again from its first pass, until a key. The
            # canvas shows one pass a display frame, maybe not the last of a run: a pass number
            # lower than the one before is where the show started again.
            browser.open(base + "index.html?loop&part=greetings&clock=5200")
            browser.wait_for("window.qfPage && qfPage.state === 'waiting'", 60)
            browser.evaluate("(() => { const shown = qfPage.frameShown; qfPage.shownParts = [];"
                             " qfPage.frameShown = (r) => {"
                             " qfPage.shownParts.push([r.pass, r.partIndex]); shown(r); }; })()")
            browser.press("Space", " ", 32)
            again = browser.wait_for(
                "(() => { const p = qfPage.shownParts; for (let i = 1; i < p.length; i++)"
                " if (p[i][0] < p[i - 1][0]) return [p[i - 1], p[i]]; return null; })()", 60)
            # Print Screen while the show runs leaves it running.
            browser.press("PrintScreen", "PrintScreen", 44)
            frames = browser.evaluate("qfPage.framesShown")
            browser.wait_for("qfPage.framesShown > %d + 10" % frames, 10)
            state = browser.evaluate("qfPage.state")
            parts = browser.evaluate("[...new Set(qfPage.shownParts.map((p) => p[1]))]")
            browser.press("Escape", "Escape", 27)
            browser.wait_for("qfPage.state === 'ended'", 30)
            status = browser.evaluate("qfPage.exitStatus")
            if again[1][1] != 7 or not set(parts) <= {7, 8} or state != "running":
                failures.append("?loop: after pass %s came %s (parts %s), the show %s"
                                % (again[0], again[1], parts, state))
            if status != 0:
                failures.append("?loop: a key ended the show with status %r" % status)
        finally:
            browser.close()
    return failures, "?part=7 began white at position 26, its download is the canvas; " \
        "?loop: pass %s, then pass %s" % (again[0], again[1])


def stop_test(web_dir):
    with devtools.serve(web_dir) as base:
        browser = devtools.Browser()
        try:
            start_show(browser, base + "index.html")
            browser.wait_for("qfPage.framesShown > 30 && qfPage.frame.partIndex >= 0", 120)
            before = browser.evaluate("({state: qfPage.state, audio: qfPage.audioState})")
            browser.press("Escape", "Escape", 27)
            browser.wait_for("qfPage.state === 'ended'", 30)
            browser.wait_for("qfPage.audioState === 'closed'", 10)
            after = browser.evaluate(
                "({status: qfPage.exitStatus, message: document.getElementById('message')"
                ".textContent, audio: Module.qfAudio.context.state,"
                " errors: qfPage.errorText})")
        finally:
            browser.close()
    failures = []
    if before != {"state": "running", "audio": "running"}:
        failures.append("before Esc: %s (the start key must not end the show)" % before)
    if after["status"] != 0 or after["errors"]:
        failures.append("the show ended with %s: %s" % (after["status"], after["errors"]))
    if "ended" not in after["message"]:
        failures.append("the page says %r" % after["message"])
    if after["audio"] != "closed":
        failures.append("the audio context is %s" % after["audio"])
    return failures, "ended: %s" % after


def mute_test(web_dir):
    with devtools.serve(web_dir) as base:
        browser = devtools.Browser()
        try:
            start_show(browser, base + "index.html")
            browser.wait_for("qfPage.framesShown > 30 && qfPage.frame.partIndex >= 0", 120)
            browser.evaluate("document.getElementById('mute').click()")
            browser.wait_for("qfPage.audioState === 'closed'", 10)
            muted = browser.evaluate("qfPage.frame")
            started = time.monotonic()
            time.sleep(2)
            later = browser.evaluate("qfPage.frame")
            seconds = time.monotonic() - started
            state = browser.evaluate("qfPage.state")
            browser.press("Escape", "Escape", 27)
            browser.wait_for("qfPage.state === 'ended'", 30)
            status = browser.evaluate("qfPage.exitStatus")
        finally:
            browser.close()
    failures = []
    if state != "running":
        failures.append("the show is %s after Mute" % state)
    # Silent or not, the music's clock runs on: 70 ticks a second.
    ticks_per_second = (later["tick"] - muted["tick"]) / seconds
    if not 50 <= ticks_per_second <= 80:
        failures.append("after Mute %.1f ticks a second" % ticks_per_second)
    if later["musicTime"] <= muted["musicTime"]:
        failures.append("the music time stands at %d" % later["musicTime"])
    if status != 0:
        failures.append("the show ended with status %r" % status)
    return failures, "muted: %.1f ticks a second, music time %d to %d" % (
        ticks_per_second, muted["musicTime"], later["musicTime"])


def keys_test(web_dir):
    steps = [("F11", "F11", 122, 0, True), ("Enter", "Enter", 13, devtools.Browser.ALT, False),
             ("ShiftLeft", "Shift", 16, 0, False)]
    failures = []
    with devtools.serve(web_dir) as base:
        browser = devtools.Browser()
        try:
            start_show(browser, base + "index.html?nosound")
            browser.wait_for("qfPage.framesShown > 10", 60)
            for code, key, key_code, modifiers, fullscreen in steps:
                browser.press(code, key, key_code, modifiers)
                try:
                    browser.wait_for("!!document.fullscreenElement === %s"
                                     % ("true" if fullscreen else "false"), 5)
                except TimeoutError:
                    failures.append("after %s fullscreen is not %s" % (code, fullscreen))
                frames = browser.evaluate("qfPage.framesShown")
                browser.wait_for("qfPage.framesShown > %d" % frames, 5)
                if browser.evaluate("qfPage.state") != "running":
                    failures.append("%s ended the show" % code)
            browser.press("KeyQ", "q", 81)
            browser.wait_for("qfPage.state === 'ended'", 30)
        finally:
            browser.close()
    return failures, "F11, Alt+Enter, Shift kept the show; Q ended it"


# The picture changes part at the first pass that hears the new position and shows it at the
# next display frame: a little after the sound, never before. The slack is for a loaded machine.
EARLIEST_PART_START_MS = -5
LATEST_PART_START_MS = 60


def timing_test(web_dir):
    with devtools.serve(web_dir) as base:
        browser = devtools.Browser()
        try:
            start_show(browser, base + "index.html")
            browser.wait_for("qfPage.partStarts.length >= 2", 60, poll=0.25)
            start = browser.evaluate("qfPage.partStarts[1]")
            browser.press("Escape", "Escape", 27)
            browser.wait_for("qfPage.state === 'ended'", 30)
        finally:
            browser.close()
    failures = []
    lead = start["audioLeadMs"]
    if lead is None or not EARLIEST_PART_START_MS <= lead <= LATEST_PART_START_MS:
        failures.append("part 1 began on the canvas %s ms after its sound" % lead)
    return failures, "part 1 at pass %d, %.1f ms after its sound" % (start["pass"], lead or 0)


def main():
    mode, web_dir = sys.argv[1], sys.argv[2]
    required = os.environ.get("QF_REQUIRE_WEB") == "1"
    if not os.path.isfile(os.path.join(web_dir, "quarterframe.wasm")) or not (
            shutil.which("chromium") or shutil.which("chromium-browser")):
        print("no web build in %s or no chromium" % web_dir, file=sys.stderr)
        return 1 if required else SKIP
    if mode == "frame":
        failures, summary = frame_test(web_dir, sys.argv[3])
    elif mode == "mute":
        failures, summary = mute_test(web_dir)
    elif mode == "keys":
        failures, summary = keys_test(web_dir)
    elif mode == "extras":
        failures, summary = extras_test(web_dir, sys.argv[3])
    elif mode == "timing":
        failures, summary = timing_test(web_dir)
    else:
        failures, summary = stop_test(web_dir)
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    print(summary)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
