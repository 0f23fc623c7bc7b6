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
      Mute silences the sound mid-show and the show goes on, on the music's timing; Unmute
      brings it back; the end then reports no lost output.
  browser_test.py keys WEB_DIR
      The desktop's keys: F11 and Alt+Enter switch fullscreen on and off and a modifier alone
      does nothing, none of them ends the show; a letter does.
  browser_test.py extras WEB_DIR NATIVE_CAPTURE
      The viewer's extras: ?part=7 begins with part 7's first pass, all white, and so does
      Play again; on the virtual clock it reaches the capture's contact-sheet screen of part
      7; Print Screen downloads exactly the canvas, 1600x1200 with crisp pixels, and ends
      nothing; ?loop starts the show again at its end until a key ends it.
  browser_test.py timing WEB_DIR
      With Web Audio, the second part begins on the canvas when its order position is heard:
      no sooner, and within a few display frames after.
  browser_test.py end WEB_DIR NATIVE_CAPTURE
      After the show's natural end (on a fast virtual clock) the canvas keeps the last frame
      the show drew, faded to black, not the white of the pass that ends it.
  browser_test.py again WEB_DIR
      Play again (the button, then Enter) runs the show from its start: on the virtual clock
      it stops at the same pass with the same frame; with sound, the music plays again.
  browser_test.py offline WEB_DIR
      After a first visit the service worker keeps the page in a cache named by the build; a
      new build on the server replaces that cache whole at the next visit; with the server
      gone a reload loads the page and plays the show with its music.
  browser_test.py broken WEB_DIR
      A missing or truncated quarterframe.wasm: one line says the page could not load its
      program, and why (the HTTP status, the compile error).
  browser_test.py touch WEB_DIR
      With touch emulation a tap starts the show with sound; a tap while it runs shows the
      buttons and does not end it; the End button ends it; a tap on the picture plays it again.
  browser_test.py hidden WEB_DIR
      A hidden tab pauses picture and music together, and the screen's wake lock goes; back
      in sight both go on in step (the picture within a tick of the music) and the lock is
      held again.
  browser_test.py firstscreen WEB_DIR
      The first screen: the download's progress, the photosensitivity warning before anything
      flashes, "tap" on a touch screen, no Fullscreen button without the Fullscreen API.
  browser_test.py controls WEB_DIR
      Each button keeps its place before, during and after the show and when muted, and is
      tall enough for a finger.
  browser_test.py address WEB_DIR
      ?clock= and ?last= values that are no positive whole numbers are refused in one line; a
      repeated ?part= takes the last.
  browser_test.py file WEB_DIR NATIVE_CAPTURE
      Opened from a file, the page points to the single-file page and the server; the
      single-file page plays from the file, pass 400 as the native capture draws it, and with
      sound.
  browser_test.py recache WEB_DIR
      A program cut on the first visit, or cut in the worker's cache, is not kept for good: a
      reload plays, and the cache holds the whole program.

WEB_DIR is the site folder (build-web/site). Skipped (status 77) without a web build or
Chromium, unless QF_REQUIRE_WEB=1."""

import base64
import hashlib
import math
import os
import re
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
FRAMES_PER_TICK = 630  # 44100 Hz, 70 ticks a second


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


def end_with_escape(browser):
    browser.press("Escape", "Escape", 27)
    browser.wait_for("qfPage.state === 'ended'", 30)


PLAYING = {"state": "running", "audio": "running", "errors": ""}


def play_a_while(browser):
    """Once the show is started: what it says of itself and its sound after it has run a
    while; then Esc ends it."""
    browser.wait_for("qfPage.framesShown > 30 && qfPage.frame.partIndex >= 0", 60)
    seen = browser.evaluate("({state: qfPage.state, audio: qfPage.audioState,"
                            " errors: qfPage.errorText})")
    end_with_escape(browser)
    return seen


def native_passes(native_capture, clock_rate, first, last):
    """The native frames job's frame and DAC of pass FIRST, and its timeline of FIRST..LAST
    as {pass: (tick, musicTime, part, partTick)}."""
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([native_capture, "frames", work, "--clock", str(clock_rate),
                        "--passes", "%d:%d" % (first, last)],
                       check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(work, "frame-%06d.bin" % first), "rb") as f:
            frame = f.read()
        with open(os.path.join(work, "dac-%06d.bin" % first), "rb") as f:
            dac = f.read()
        with open(os.path.join(work, "timeline.txt")) as f:
            timeline = {int(line.split()[0]): tuple(int(v) for v in line.split()[1:])
                        for line in f}
    return frame, dac, timeline


def canvas_pixels(browser):
    return base64.b64decode(browser.evaluate(
        "(() => { const d = document.getElementById('screen').getContext('2d')"
        ".getImageData(0, 0, %d, %d).data; let s = '';"
        " for (let i = 0; i < d.length; i += 8192)"
        " s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));"
        " return btoa(s); })()" % (WIDTH, HEIGHT)))


def compare_shown(shown, canvas, wanted_pass, frame, dac):
    """What is wrong with the page's record and canvas against the native pass."""
    failures = []
    if shown["pass"] != wanted_pass:
        failures.append("the canvas shows pass %d, not %d" % (shown["pass"], wanted_pass))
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
    return failures, colours


def watch_to_end(web_dir, query):
    """Runs the page's show with QUERY to its end: what the canvas shows then (the record and
    the pixels), and the show's exit status."""
    with devtools.serve(web_dir) as base:
        browser = devtools.Browser()
        try:
            start_show(browser, base + "index.html?" + query)
            browser.wait_for("qfPage.state === 'ended'", 120)
            shown = browser.evaluate("qfPage.frame")
            status = browser.evaluate("qfPage.exitStatus")
            canvas = canvas_pixels(browser)
        finally:
            browser.close()
    return shown, canvas, status


def frame_test(web_dir, native_capture):
    frame, dac, _ = native_passes(native_capture, CLOCK_RATE, LAST_PASS, LAST_PASS)
    shown, canvas, status = watch_to_end(web_dir, "clock=%d&last=%d" % (CLOCK_RATE, LAST_PASS))
    failures, colours = compare_shown(shown, canvas, LAST_PASS, frame, dac)
    if status != 0:
        failures.append("the show ended with status %r" % status)
    return failures, "pass %d: frame %s, DAC %s, %d colours" % (
        shown["pass"], shown["frameHash"], shown["dacHash"], len(colours))


# Ten times the frames job's usual clock: the whole show in about 1230 passes.
FAST_CLOCK_RATE = 2600
LAST_PART = 7
DARKEST_FADE = 16  # the fade's last rows leave every channel below this


def end_test(web_dir, native_capture):
    shown, canvas, status = watch_to_end(web_dir, "clock=%d" % FAST_CLOCK_RATE)
    frame, dac, timeline = native_passes(native_capture, FAST_CLOCK_RATE, shown["pass"],
                                         shown["pass"] + 1)
    failures, _ = compare_shown(shown, canvas, shown["pass"], frame, dac)
    if status != 0:
        failures.append("the show ended with status %r" % status)
    # The pass shown is the last part's last; the one after it ends the show and draws nothing.
    if timeline.get(shown["pass"], (0, 0, -1))[2] != LAST_PART or \
            timeline.get(shown["pass"] + 1, (0, 0, -1))[2] != LAST_PART + 1:
        failures.append("pass %d is not the last one drawn: %s" % (shown["pass"], timeline))
    brightest = max(max(canvas[i:i + 3]) for i in range(0, len(canvas), 4))
    if brightest >= DARKEST_FADE:
        failures.append("the canvas is not faded out: a channel reaches %d" % brightest)
    return failures, "ended on pass %d, brightest channel %d" % (shown["pass"], brightest)


AGAIN_LAST_PASS = 400


def again_test(web_dir):
    failures = []
    with devtools.serve(web_dir) as base:
        browser = devtools.Browser()
        try:
            # On the virtual clock every run stops at the same pass with the same frame.
            start_show(browser, base + "index.html?clock=%d&last=%d"
                       % (CLOCK_RATE, AGAIN_LAST_PASS))
            browser.wait_for("qfPage.state === 'ended'", 60)
            browser.wait_for("getComputedStyle(document.getElementById('again')).display"
                             " !== 'none'", 5)
            browser.click("#again")
            browser.wait_for("qfPage.runs === 2 && qfPage.state === 'ended'", 60)
            browser.press("Enter", "Enter", 13)
            browser.wait_for("qfPage.runs === 3 && qfPage.state === 'ended'", 60)
            ends = browser.evaluate("qfPage.endFrames")
            statuses = browser.evaluate("qfPage.exitStatus")
            # With sound: after Esc, Play again plays the music again from its start.
            start_show(browser, base + "index.html")
            browser.wait_for("qfPage.framesShown > 30", 60)
            browser.press("Escape", "Escape", 27)
            browser.wait_for("qfPage.state === 'ended' && qfPage.audioState === 'closed'", 30)
            browser.click("#again")
            browser.wait_for("qfPage.state === 'running' && qfPage.frame &&"
                             " qfPage.frame.partIndex >= 0", 60)
            first = browser.evaluate("qfPage.frame")
            time.sleep(1)
            replay = browser.evaluate("({frame: qfPage.frame, audio: qfPage.audioState,"
                                      " runs: qfPage.runs})")
            end_with_escape(browser)
        finally:
            browser.close()
    keys = ("pass", "frameHash", "dacHash", "musicTime")
    runs = [tuple(end[k] for k in keys) for end in ends]
    if len(runs) != 3 or len(set(runs)) != 1 or runs[0][0] != AGAIN_LAST_PASS:
        failures.append("the three runs ended on %s" % runs)
    if statuses != 0:
        failures.append("the last run ended with status %r" % statuses)
    if replay["audio"] != "running" or replay["runs"] != 2:
        failures.append("Play again after Esc: %s" % replay)
    if first["musicTime"] >= 64 or replay["frame"]["musicTime"] <= first["musicTime"]:
        failures.append("Play again's music: from %d to %d" % (first["musicTime"],
                                                              replay["frame"]["musicTime"]))
    return failures, "three runs ended on pass %d, frame %s; the music again from %d" % (
        runs[0][0], runs[0][1], first["musicTime"])


def copy_page(web_dir, folder):
    """The page's files (not the build's folders) into FOLDER."""
    for entry in os.listdir(web_dir):
        if os.path.isfile(os.path.join(web_dir, entry)):
            shutil.copy(os.path.join(web_dir, entry), folder)


def wait_across_reloads(browser, expression, timeout):
    """wait_for, on a page that may reload itself meanwhile."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            return browser.wait_for(expression, max(1, deadline - time.monotonic()))
        except RuntimeError:  # the page went away under the expression
            if time.monotonic() > deadline:
                raise
            time.sleep(0.2)


NEW_BUILD = "0123456789abcdef"
NEW_BUILD_MARK = "/* another build */"


def date_after(paths, served):
    """Dates the files at PATHS in a later second than SERVED, the modification time of the copy
    the browser holds. A static host's Last-Modified has whole seconds, and the browser's update
    check asks for the worker only if modified since that copy: a new worker written within the
    same second is answered 304 and the old build stays. A real deploy comes after the visit it
    replaces; so does the test's, by the dates on its files."""
    later = max(time.time(), math.floor(served) + 1)
    for path in paths:
        os.utime(path, (later, later))


def rewrite_worker(worker, replaced, changed):
    """A new build's worker, as the build writes it: the REPLACED strings in it, and the size
    and SHA-256 of each file at the paths CHANGED."""
    with open(worker) as f:
        text = f.read()
    for old, new in replaced.items():
        text = text.replace(old, new)
    for path in changed:
        with open(path, "rb") as f:
            data = f.read()
        text, n = re.subn(r"'%s': \[\d+, '[0-9a-f]+'\]" % re.escape(os.path.basename(path)),
                          "'%s': [%d, '%s']" % (os.path.basename(path), len(data),
                                                hashlib.sha256(data).hexdigest()), text)
        assert n == 1, "the worker lists no %s" % path
    with open(worker, "w") as f:
        f.write(text)


def offline_test(web_dir):
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        copy_page(web_dir, folder)
        worker = os.path.join(folder, "quarterframe-sw.js")
        with open(worker) as f:
            version = re.search(r"const VERSION = '([0-9a-f]+)'", f.read()).group(1)
        server = devtools.Server(folder)
        browser = devtools.Browser()
        try:
            browser.open(server.base + "index.html")
            browser.wait_for("window.qfPage && qfPage.state === 'waiting'", 60)
            browser.wait_for("navigator.serviceWorker.controller !== null", 30)
            caches = browser.evaluate("caches.keys()")
            # A new build on the server: other bytes in a file, and a worker named for them.
            # The next visit takes it whole: one cache, the new build's files.
            served = os.path.getmtime(worker)
            style = os.path.join(folder, "quarterframe-page.css")
            with open(style, "a") as f:
                f.write(NEW_BUILD_MARK + "\n")
            rewrite_worker(worker, {version: NEW_BUILD}, [style])
            date_after([style, worker], served)
            browser.command("Page.reload")
            wait_across_reloads(browser, "caches.keys().then((k) => k.join() === 'quarterframe-%s')"
                                % NEW_BUILD, 30)
            wait_across_reloads(browser, "window.qfPage && qfPage.state === 'waiting'", 30)
            css = browser.evaluate("fetch('quarterframe-page.css').then((r) => r.text())")
            # Without the server the page loads and plays, sound and all.
            server.stop()
            browser.command("Page.reload")
            wait_across_reloads(browser, "window.qfPage && qfPage.state === 'waiting'", 60)
            browser.press("Space", " ", 32)
            state = play_a_while(browser)
        finally:
            browser.close()
            server.stop()
    if caches != ["quarterframe-" + version]:
        failures.append("the caches are %s, not the build's %s" % (caches, version))
    if NEW_BUILD_MARK not in css:
        failures.append("after the new build the page's style is still the old one")
    if state != PLAYING:
        failures.append("without the server: %s" % state)
    return failures, "cache %s, then the new build's alone; without the server the show ran" \
        " with sound" % caches


def broken_test(web_dir):
    cases = [  # what is done to the wasm, what the line must say
        ("missing", lambda path: os.remove(path), "HTTP 404"),
        ("truncated", lambda path: os.truncate(path, os.path.getsize(path) // 2), "compile"),
    ]
    failures, said = [], []
    for name, breaking, wanted in cases:
        with tempfile.TemporaryDirectory() as copy:
            copy_page(web_dir, copy)
            breaking(os.path.join(copy, "quarterframe.wasm"))
            with devtools.serve(copy) as base:
                browser = devtools.Browser()
                try:
                    browser.open(base + "index.html")
                    browser.wait_for("window.qfPage && qfPage.state === 'failed'", 30)
                    line = browser.evaluate("document.getElementById('message').textContent")
                finally:
                    browser.close()
        said.append(line)
        if not line.startswith("The page could not load its program") or wanted not in line:
            failures.append("%s wasm: the page says %r" % (name, line))
    return failures, " / ".join(said)


def touch_test(web_dir):
    failures = []
    with devtools.serve(web_dir) as base:
        browser = devtools.Browser()
        try:
            browser.command("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
            browser.open(base + "index.html")
            browser.wait_for("window.qfPage && qfPage.state === 'waiting'", 60)
            browser.tap("#screen")
            browser.wait_for("qfPage.state === 'running' && qfPage.framesShown > 30", 60)
            started = browser.evaluate("({audio: qfPage.audioState,"
                                       " shown: document.getElementById('controls')"
                                       ".classList.contains('shown')})")
            browser.tap("#screen")
            browser.wait_for("document.getElementById('controls').classList.contains('shown')", 5)
            frames = browser.evaluate("qfPage.framesShown")
            browser.wait_for("qfPage.framesShown > %d" % (frames + 10), 10)
            running = browser.evaluate("qfPage.state")
            browser.tap("#end")
            browser.wait_for("qfPage.state === 'ended'", 30)
            status = browser.evaluate("qfPage.exitStatus")
            # After the end a tap on the picture (away from the Play again button) plays the
            # show again.
            browser.tap("#screen", down=0.2)
            browser.wait_for("qfPage.runs === 2 && qfPage.state === 'running' &&"
                             " qfPage.framesShown > 10", 30)
            again = browser.evaluate("qfPage.audioState")
            browser.tap("#end")
            browser.wait_for("qfPage.state === 'ended'", 30)
        finally:
            browser.close()
    if started != {"audio": "running", "shown": False}:
        failures.append("after the first tap: %s" % started)
    if running != "running":
        failures.append("a tap while the show ran left it %s" % running)
    if status != 0:
        failures.append("End ended the show with status %r" % status)
    if again != "running":
        failures.append("a tap after the end played it again with audio %s" % again)
    return failures, "tap started it with sound, a tap showed the buttons, End ended it," \
        " a tap played it again"


HIDDEN_SECONDS = 2
SAMPLES = 9


def hidden_test(web_dir):
    # A frame's tick against the ticks the music had played when it went on the canvas: a gap
    # that stays what it was (the output's queue and latency) while the two run in step.
    def median_lag(browser):
        values = []
        for _ in range(SAMPLES):
            frame = browser.evaluate("qfPage.frame")
            values.append(frame["tick"] - frame["heardFrames"] / FRAMES_PER_TICK)
            time.sleep(0.05)
        return sorted(values)[SAMPLES // 2]

    failures = []
    with devtools.serve(web_dir) as base:
        browser = devtools.Browser()
        try:
            start_show(browser, base + "index.html")
            browser.wait_for("qfPage.framesShown > 60 && qfPage.frame.partIndex >= 0", 60)
            browser.wait_for("qfPage.wakeLock === 'held'", 10)
            before = median_lag(browser)
            other = browser.hide_page()
            browser.wait_for("document.visibilityState === 'hidden' &&"
                             " qfPage.audioState === 'suspended'", 10)
            hidden_at = browser.evaluate("({frames: qfPage.framesShown,"
                                         " played: Module.qfAudio.framesPlayed()})")
            time.sleep(HIDDEN_SECONDS)
            away = browser.evaluate("({frames: qfPage.framesShown, audio: qfPage.audioState,"
                                    " played: Module.qfAudio.framesPlayed(),"
                                    " lock: qfPage.wakeLock})")
            browser.show_page(other)
            browser.wait_for("qfPage.audioState === 'running' && qfPage.framesShown > %d"
                             % (away["frames"] + 30), 10)
            after = median_lag(browser)
            back = browser.evaluate("({state: qfPage.state, lock: qfPage.wakeLock})")
            end_with_escape(browser)
            ended = browser.evaluate("qfPage.wakeLock")
        finally:
            browser.close()
    # Away, nothing moved: no frames and (but for one render quantum) no music.
    if away["audio"] != "suspended" or away["frames"] > hidden_at["frames"] + 1:
        failures.append("while hidden: %s (hidden at %s)" % (away, hidden_at))
    if away["played"] - hidden_at["played"] > FRAMES_PER_TICK:
        failures.append("the music played on while hidden: %s to %s"
                        % (hidden_at["played"], away["played"]))
    if away["lock"] != "released" or back != {"state": "running", "lock": "held"} or \
            ended != "released":
        failures.append("wake lock: hidden %s, back %s, ended %s" % (away["lock"], back, ended))
    if abs(after - before) > 1:
        failures.append("the picture is %.2f ticks from the music after the return, %.2f before"
                        % (after, before))
    return failures, "lag %.2f ticks before hiding, %.2f after" % (before, after)


# A browser without the Fullscreen API (an iPhone's), made from Chromium before the page runs.
NO_FULLSCREEN = ("Object.defineProperty(Document.prototype, 'fullscreenEnabled', {get: () => false});"
                 " Object.defineProperty(Document.prototype, 'webkitFullscreenEnabled',"
                 " {get: () => false}); delete Element.prototype.requestFullscreen;"
                 " delete Element.prototype.webkitRequestFullscreen;")
FIRST_SCREENS = [  # name, touch emulation, script before the page, start line, Fullscreen shown
    ("mouse and keys", False, None, "click or press a key to start", True),
    ("touch screen", True, None, "tap to start", True),
    ("no Fullscreen API", False, NO_FULLSCREEN, "click or press a key to start", False),
]
DOWNLOAD_BYTES_PER_SECOND = 2 << 20  # a slow network's: the program takes about a second

VISIBLE = "(id) => { const e = document.getElementById(id); return !!e && e.offsetParent !== null" \
    " && getComputedStyle(e).visibility !== 'hidden'; }"


def firstscreen_test(web_dir):
    """The first screen of the page as a visitor finds it: the program's download on a progress
    bar, then the photosensitivity warning before anything flashes, the start as the device
    has it (a tap on a touch screen), no Fullscreen button where the browser has none; the
    warning goes once the show runs."""
    failures, said = [], []
    wasm_bytes = os.path.getsize(os.path.join(web_dir, "quarterframe.wasm"))
    with devtools.serve(web_dir, DOWNLOAD_BYTES_PER_SECOND) as base:
        for name, touch, before, line, fullscreen in FIRST_SCREENS:
            browser = devtools.Browser()
            try:
                if touch:
                    browser.command("Emulation.setTouchEmulationEnabled", enabled=True,
                                    maxTouchPoints=1)
                if before:
                    browser.command("Page.addScriptToEvaluateOnNewDocument", source=before)
                progress = []
                browser.open(base + "index.html")
                while True:
                    seen = browser.evaluate(
                        "window.qfPage ? {state: qfPage.state, value: progress.value,"
                        " max: progress.max, text: document.getElementById('progress-text')"
                        ".textContent, bar: (%s)('loading')} : null" % VISIBLE)
                    if seen and seen["state"] != "loading":
                        break
                    if seen and seen["bar"]:
                        progress.append(seen)
                    time.sleep(0.1)
                screen = browser.evaluate(
                    "({state: qfPage.state, frames: qfPage.framesShown,"
                    " warning: (%s)('warning') && document.getElementById('warning').textContent,"
                    " lines: new Set([...(() => { const r = document.createRange();"
                    " r.selectNodeContents(document.getElementById('warning'));"
                    " return r.getClientRects(); })()].map((b) => b.top)).size,"
                    " line: document.getElementById('message').textContent,"
                    " bar: (%s)('loading'), fullscreen: (%s)('fullscreen')})"
                    % (VISIBLE, VISIBLE, VISIBLE))
                if touch:
                    browser.tap("#screen")
                else:
                    browser.press("Space", " ", 32)
                browser.wait_for("qfPage.state === 'running' && qfPage.framesShown > 10", 60)
                running = browser.evaluate("(%s)('warning')" % VISIBLE)
                end_with_escape(browser)
            finally:
                browser.close()
            said.append("%s: %r" % (name, screen["line"]))
            # One line in a desktop's window (Chromium's default, 800x600 at the smallest).
            if screen != {"state": "waiting", "frames": 0, "warning": screen["warning"],
                          "lines": 1, "line": line, "bar": False, "fullscreen": fullscreen} or \
                    "white flash" not in (screen["warning"] or ""):
                failures.append("%s: the first screen is %s" % (name, screen))
            if running:
                failures.append("%s: the warning stays while the show runs" % name)
            if name == FIRST_SCREENS[0][0]:
                counted = [p for p in progress if "MB" in p["text"]]  # once the bytes come
                between = [p for p in counted if 0 < p["value"] < p["max"]]
                if not between or any(p["max"] != wasm_bytes for p in counted) or \
                        "of %.1f MB" % (wasm_bytes / (1 << 20)) not in between[-1]["text"]:
                    failures.append("the download's progress (%d bytes): %s"
                                    % (wasm_bytes, progress[:3] + progress[-2:]))
                said.append("%d progress readings" % len(progress))
    return failures, "; ".join(said)


# Where each button is and how tall, in each state of the page: the same place in all of them.
BUTTON_BOXES = "['fullscreen', 'mute', 'end'].map((id) => {" \
    " const r = document.getElementById(id).getBoundingClientRect();" \
    " return [id, r.x, r.y, r.width, r.height]; })"
SMALLEST_TARGET = 44  # px, a finger's


def controls_test(web_dir):
    failures, boxes = [], {}
    with devtools.serve(web_dir) as base:
        browser = devtools.Browser()
        try:
            browser.open(base + "index.html")
            browser.wait_for("window.qfPage && qfPage.state === 'waiting'", 60)
            boxes["waiting"] = browser.evaluate(BUTTON_BOXES)
            browser.press("Space", " ", 32)
            browser.wait_for("qfPage.state === 'running' && qfPage.framesShown > 10", 60)
            boxes["running"] = browser.evaluate(BUTTON_BOXES)
            browser.click("#mute")
            browser.wait_for("document.getElementById('mute').textContent === 'Unmute'", 5)
            boxes["muted"] = browser.evaluate(BUTTON_BOXES)
            state = browser.evaluate("qfPage.state")
            end_with_escape(browser)
            boxes["ended"] = browser.evaluate(BUTTON_BOXES)
            again = browser.evaluate("document.getElementById('again').getBoundingClientRect()"
                                     ".height")
        finally:
            browser.close()
    # Mute where it was before the show: a click there mutes, it does not end the show.
    if state != "running":
        failures.append("a click on Mute left the show %s" % state)
    for when, where in boxes.items():
        if where != boxes["waiting"]:
            failures.append("the buttons %s: %s, before the show: %s" % (when, where,
                                                                         boxes["waiting"]))
    small = [b for b in boxes["waiting"] if b[4] < SMALLEST_TARGET]
    if small or again < SMALLEST_TARGET:
        failures.append("buttons under %d px tall: %s, Play again %s" % (SMALLEST_TARGET, small,
                                                                         again))
    return failures, "the buttons at %s in every state" % boxes["waiting"]


# Addresses whose numbers are refused (what is no positive whole number would hold the show at
# tick 0), and one with a repeated ?part= (the last counts).
REFUSED_ADDRESSES = ["clock=NaN", "clock=0", "clock=-260", "clock=Infinity", "clock=2.5e2",
                     "clock=260&clock=", "clock=260&last=abc", "last=0"]


def address_test(web_dir):
    failures, said = [], []
    with devtools.serve(web_dir) as base:
        browser = devtools.Browser()
        try:
            for query in REFUSED_ADDRESSES:
                browser.open(base + "index.html?" + query)
                browser.wait_for("window.qfPage && qfPage.state !== 'loading'", 60)
                seen = browser.evaluate("({state: qfPage.state, refusal: qfPage.refusal,"
                                        " line: document.getElementById('message').textContent})")
                name = query.split("&")[-1].split("=")[0]
                if seen["state"] != "failed" or seen["line"] != seen["refusal"] or \
                        not (seen["line"] or "").startswith("?" + name + "="):
                    failures.append("?%s: %s" % (query, seen))
                said.append(seen["line"])
            start_show(browser, base + "index.html?part=3&part=7&clock=%d&last=1" % CLOCK_RATE)
            browser.wait_for("qfPage.state === 'ended'", 60)
            first = browser.evaluate("qfPage.frame")
        finally:
            browser.close()
    if first["partIndex"] != 6:
        failures.append("?part=3&part=7 began with part %d" % (first["partIndex"] + 1))
    return failures, "refused: %s; ?part=3&part=7 began with part %d" % (
        " / ".join(said[:2]), first["partIndex"] + 1)


FILE_LAST_PASS = 400


def file_test(web_dir, native_capture):
    """Opened from a file the page points to the single-file page and to the server; the
    single-file page plays from the file, the same frames as the native capture, and with
    sound."""
    failures = []
    frame, dac, _ = native_passes(native_capture, CLOCK_RATE, FILE_LAST_PASS, FILE_LAST_PASS)
    with tempfile.TemporaryDirectory() as folder:
        copy_page(web_dir, folder)
        address = "file://" + folder + "/"
        browser = devtools.Browser()
        try:
            browser.open(address + "index.html")
            browser.wait_for("window.qfPage && qfPage.state === 'failed'", 30)
            pointed = browser.evaluate("({line: document.getElementById('message').textContent,"
                                       " link: document.querySelector('#message a').href})")
            start_show(browser, address + "quarterframe-single.html?clock=%d&last=%d"
                       % (CLOCK_RATE, FILE_LAST_PASS))
            browser.wait_for("qfPage.state === 'ended'", 60)
            shown = browser.evaluate("qfPage.frame")
            canvas = canvas_pixels(browser)
            start_show(browser, address + "quarterframe-single.html")
            sound = play_a_while(browser)
        finally:
            browser.close()
    if "quarterframe-single.html" not in pointed["line"] or "web.sh serve" not in \
            pointed["line"] or pointed["link"] != address + "quarterframe-single.html":
        failures.append("index.html from a file says %s" % pointed)
    compared, _ = compare_shown(shown, canvas, FILE_LAST_PASS, frame, dac)
    failures += ["the single-file page: " + f for f in compared]
    if sound != PLAYING:
        failures.append("the single-file page with sound: %s" % sound)
    return failures, "%r; the single file played pass %d as the capture, and with sound" % (
        pointed["line"], shown["pass"])


def cut_program(path):
    with open(path, "rb") as f:
        whole = f.read()
    with open(path, "wb") as f:
        f.write(whole[:len(whole) // 2])
    return whole


KEPT_WASM = "caches.keys().then((names) => names.length === 1 && caches.open(names[0]))" \
    ".then((c) => c && c.match('quarterframe.wasm')).then((r) => r ? r.arrayBuffer() : null)" \
    ".then((b) => b ? b.byteLength : 0)"


def recache_test(web_dir):
    """A program kept broken is not kept for good. A first visit that gets a cut
    quarterframe.wasm (status 200, as from a dropped connection or a proxy) keeps nothing of
    it: once the server has the whole file, a reload plays. A cut program in the service
    worker's cache is dropped and fetched again: the page plays, and the cache is whole again."""
    failures, said, plays = [], [], []
    with tempfile.TemporaryDirectory() as folder:
        copy_page(web_dir, folder)
        wasm = os.path.join(folder, "quarterframe.wasm")
        size = os.path.getsize(wasm)
        server = devtools.Server(folder)
        browser = devtools.Browser()
        try:
            # The first visit gets half the program.
            served = os.path.getmtime(wasm)
            whole = cut_program(wasm)
            browser.open(server.base + "index.html")
            browser.wait_for("window.qfPage && qfPage.state === 'failed'", 30)
            first = browser.evaluate("qfPage.loadError")
            with open(wasm, "wb") as f:
                f.write(whole)
            date_after([wasm], served)
            browser.command("Page.reload")
            wait_across_reloads(browser, "window.qfPage && qfPage.state === 'waiting'", 60)
            browser.wait_for(KEPT_WASM + ".then((n) => n === %d)" % size, 30)
            browser.press("Space", " ", 32)
            plays.append(play_a_while(browser))
            said.append("cut on the first visit (%s), whole after the reload" % first)

            # The worker's cache holds half the program.
            browser.evaluate("caches.keys().then((n) => caches.open(n[0])).then((c) =>"
                             " c.match('quarterframe.wasm').then((r) => r.arrayBuffer())"
                             ".then((b) => c.put('quarterframe.wasm', new Response(b.slice(0, %d),"
                             " {headers: {'Content-Type': 'application/wasm'}}))))" % (size // 2))
            browser.wait_for(KEPT_WASM + ".then((n) => n === %d)" % (size // 2), 10)
            browser.command("Page.reload")
            wait_across_reloads(browser, "window.qfPage && qfPage.state === 'waiting'", 60)
            refetched = browser.evaluate("qfPage.refetched")
            browser.wait_for(KEPT_WASM + ".then((n) => n === %d)" % size, 30)
            browser.press("Space", " ", 32)
            plays.append(play_a_while(browser))
            said.append("cut in the cache, fetched again (%s) and kept whole" % refetched)
        except (TimeoutError, RuntimeError) as error:
            state = browser.evaluate("window.qfPage && ({state: qfPage.state,"
                                     " error: qfPage.loadError})")
            failures.append("%s (the page: %s; so far: %s)" % (error, state, said))
        finally:
            browser.close()
            server.stop()
    if any(play != PLAYING for play in plays):
        failures.append("after the reloads the show played as %s" % plays)
    return failures, "; ".join(said)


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
            # Play again runs with the address's extras too.
            start_show(browser, base + "index.html?part=7&clock=%d&last=1" % CLOCK_RATE)
            for run in (1, 2):
                if run == 2:
                    browser.wait_for("getComputedStyle(document.getElementById('again')).display"
                                     " !== 'none'", 5)
                    browser.click("#again")
                browser.wait_for("qfPage.runs === %d && qfPage.state === 'ended'" % run, 60)
                first = browser.evaluate("qfPage.frame")
                if (first["pass"], first["partIndex"], first["partTick"],
                        first["musicTime"] >> 6) != (1, 6, 0, 26):
                    failures.append("?part=7, run %d, begins with %s" % (run, first))
                if set(canvas_pixels(browser)) != {255}:
                    failures.append("?part=7's first picture, run %d, is not all white" % run)

            start_show(browser, base + "index.html?part=7&clock=%d&last=%d"
                       % (CLOCK_RATE, SHEET_PASS))
            browser.wait_for("qfPage.state === 'ended'", 60)
            canvas = canvas_pixels(browser)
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
                for y in range(1200):
                    row = canvas[4 * WIDTH * (y // 6):][:4 * WIDTH]
                    for x in range(1600):
                        want += row[4 * (x // 5):4 * (x // 5) + 3]
                if (width, height) != (1600, 1200) or shot != bytes(want):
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
    sound = ("({state: qfPage.state, audio: qfPage.audioState, gain: Module.qfAudio.gain.gain.value,"
             " label: document.getElementById('mute').textContent,"
             " played: Module.qfAudio.framesPlayed()})")
    with devtools.serve(web_dir) as base:
        browser = devtools.Browser()
        try:
            start_show(browser, base + "index.html")
            browser.wait_for("qfPage.framesShown > 30 && qfPage.frame.partIndex >= 0", 120)
            browser.click("#mute")
            browser.wait_for("document.getElementById('mute').textContent === 'Unmute'", 5)
            muted = browser.evaluate("qfPage.frame")
            started = time.monotonic()
            time.sleep(2)
            later = browser.evaluate("qfPage.frame")
            seconds = time.monotonic() - started
            silent = browser.evaluate(sound)
            browser.click("#mute")
            browser.wait_for("document.getElementById('mute').textContent === 'Mute'", 5)
            unmuted = browser.evaluate(sound)
            time.sleep(0.5)
            heard = browser.evaluate(sound)
            browser.press("Escape", "Escape", 27)
            browser.wait_for("qfPage.state === 'ended'", 30)
            end = browser.evaluate("({status: qfPage.exitStatus, errors: qfPage.errorText,"
                                   " message: document.getElementById('message').textContent})")
        finally:
            browser.close()
    failures = []
    # Muted, the show goes on with the output open, on the music's clock: 70 ticks a second.
    if silent["state"] != "running" or silent["audio"] != "running" or silent["gain"] != 0:
        failures.append("after Mute: %s" % silent)
    ticks_per_second = (later["tick"] - muted["tick"]) / seconds
    if not 50 <= ticks_per_second <= 80:
        failures.append("after Mute %.1f ticks a second" % ticks_per_second)
    if later["musicTime"] <= muted["musicTime"]:
        failures.append("the music time stands at %d" % later["musicTime"])
    if unmuted["gain"] != 1 or heard["audio"] != "running" or heard["played"] <= unmuted["played"]:
        failures.append("after Unmute: %s, then %s" % (unmuted, heard))
    # A mute the visitor chose is no output that went away.
    if end["status"] != 0 or end["errors"] or end["message"] != "The show has ended.":
        failures.append("the end after a mute: %s" % end)
    return failures, "muted: %.1f ticks a second, music time %d to %d; unmuted: %s" % (
        ticks_per_second, muted["musicTime"], later["musicTime"], heard)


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
    elif mode == "end":
        failures, summary = end_test(web_dir, sys.argv[3])
    elif mode in ("again", "offline", "broken", "touch", "hidden", "firstscreen", "controls",
                  "address", "recache"):
        failures, summary = globals()[mode + "_test"](web_dir)
    elif mode == "mute":
        failures, summary = mute_test(web_dir)
    elif mode == "keys":
        failures, summary = keys_test(web_dir)
    elif mode in ("extras", "file"):
        failures, summary = globals()[mode + "_test"](web_dir, sys.argv[3])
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
