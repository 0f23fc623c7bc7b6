#!/usr/bin/env python3
"""The page in each browser engine (chromium, firefox, webkit), the same cases in each, from a
local static server, started by a real key press or click.

  engine_test.py frames ENGINE SITE_DIR NODE_CAPTURE
      On the frames job's virtual clock the canvas at passes 400, 3000 and 7000 is exactly the
      frame of that pass through that pass's DAC of the capture program under Node
      (NODE_CAPTURE, build-web/node/quarterframe-capture.js).
  engine_test.py sound ENGINE SITE_DIR
      With a sound server (Firefox and WebKit: a PulseAudio null sink) the show plays into it at
      70 ticks a second; Mute and Unmute keep its output running; Esc ends it, the audio
      context is closed once (never a second time, which Firefox refuses) and nothing is left
      rejected.
  engine_test.py nosound ENGINE SITE_DIR
      On a machine with no sound server (Firefox, WebKit) the start of sound is given up after
      a few seconds: the show plays on "No Sound", says so in one line, and keys end it.
  engine_test.py resume ENGINE SITE_DIR
      A browser that keeps the sound back at the first press (Safari's way) gets it at the
      next; one that interrupts it mid-show (a call, a screen lock) pauses picture and music,
      and a click goes on with both, with no reload and no fallback to "No Sound".

SITE_DIR is the page's site folder (build-web/site). Skipped (status 77) without a web build,
Node or the engine, unless QF_REQUIRE_WEB=1."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
import engines  # noqa: E402
from browser_test import canvas_pixels, compare_shown  # noqa: E402
from page_server import serve  # noqa: E402

SKIP = 77
CLOCK_RATE = 260
MOMENTS = (400, 3000, 7000)  # the cloud, the inverted box, the table
TICKS_PER_SECOND = 70
FRAMES_PER_MS = 44.1
ESTIMATED_AT_LEAST_MS = 10


def node_frames(node_capture, passes):
    """The Node capture's {pass: (frame, dac)} for PASSES on the virtual clock."""
    step = 200  # a common divisor of the moments' distances: one run writes them all
    first, last = min(passes), max(passes)
    assert all((p - first) % step == 0 for p in passes)
    frames = {}
    with tempfile.TemporaryDirectory() as work:
        subprocess.run(["node", node_capture, "frames", work, "--clock", str(CLOCK_RATE),
                        "--passes", "%d:%d:%d" % (first, last, step)],
                       check=True, stdout=subprocess.DEVNULL)
        for p in passes:
            with open(os.path.join(work, "frame-%06d.bin" % p), "rb") as f, \
                    open(os.path.join(work, "dac-%06d.bin" % p), "rb") as g:
                frames[p] = f.read(), g.read()
    return frames


def open_page(browser, url, prepare=None):
    """The page at URL, loaded and waiting for its first press, with the script PREPARE run."""
    browser.open(url)
    browser.wait_for("window.qfPage && qfPage.state === 'waiting'", 60)
    if prepare:
        browser.evaluate(prepare)


def start_show(browser, url, prepare=None):
    open_page(browser, url, prepare)
    browser.press("Space", " ", 32)


def frames_case(engine, web_dir, node_capture):
    wanted = node_frames(node_capture, MOMENTS)
    failures, said = [], []
    with serve(web_dir) as base, engines.launch(engine, sound=False) as browser:
        for moment in MOMENTS:
            start_show(browser, base + "index.html?clock=%d&last=%d" % (CLOCK_RATE, moment))
            browser.wait_for("qfPage.state === 'ended'", 120, poll=0.25)
            shown = browser.evaluate("qfPage.frame")
            wrong, _ = compare_shown(shown, canvas_pixels(browser), moment, *wanted[moment])
            failures += ["pass %d: %s" % (moment, w) for w in wrong]
            said.append("%d %s" % (moment, shown["frameHash"]))
    return failures, "%s: the canvas as the Node capture's at passes %s" % (engine, ", ".join(said))


# Injected before the press: every close of an audio context, and every promise the page leaves
# rejected (Firefox rejects a second close), counted for the test.
WATCH_AUDIO = """(() => {
  window.qfTest = { closes: 0, rejections: [] };
  const close = AudioContext.prototype.close;
  AudioContext.prototype.close = function () { qfTest.closes++; return close.call(this); };
  addEventListener('unhandledrejection', (e) => qfTest.rejections.push(String(e.reason)));
  return true;
})()"""


def ticks_per_second(browser, seconds=2):
    first, started = browser.evaluate("qfPage.frame.tick"), time.monotonic()
    time.sleep(seconds)
    return (browser.evaluate("qfPage.frame.tick") - first) / (time.monotonic() - started)


def sound_case(engine, web_dir):
    failures = []
    with serve(web_dir) as base, engines.launch(engine) as browser:
        start_show(browser, base + "index.html", WATCH_AUDIO)
        browser.wait_for("qfPage.framesShown > 30 && qfPage.frame.partIndex >= 0", 60)
        playing = browser.evaluate(
            "({audio: qfPage.audioState, errors: qfPage.errorText, latency:"
            " [Module.qfAudio.context.baseLatency, Module.qfAudio.context.outputLatency,"
            " Module.qfAudio.latencyFrames()]})")
        rate = ticks_per_second(browser)
        streams = desktop_streams(browser)
        server_ms = server_latency_ms(browser)
        counted = browser.evaluate("Module.qfAudio.latencyFrames()")
        muting = [toggle_mute(browser, label) for label in ("Unmute", "Mute")]
        browser.press("Escape", "Escape", 27)
        browser.wait_for("qfPage.state === 'ended' && qfPage.audioState === 'closed'", 30)
        time.sleep(0.5)  # for a second close's rejection, were there one
        ended = browser.evaluate("({status: qfPage.exitStatus, errors: qfPage.errorText,"
                                 " closes: qfTest.closes, rejections: qfTest.rejections})")
    if playing["audio"] != "running" or playing["errors"]:
        failures.append("playing: %s" % playing)
    if not 60 <= rate <= 80:
        failures.append("%.1f ticks a second, not %d" % (rate, TICKS_PER_SECOND))
    if streams == 0:
        failures.append("no stream reached the sound server")
    # Where the browser reports no output latency (WebKit) the page estimates it: what is heard
    # is then behind what is played by more than the browser's own few milliseconds.
    if playing["latency"][1] == 0 and server_ms and counted / FRAMES_PER_MS < ESTIMATED_AT_LEAST_MS:
        failures.append("the latency counted is %.1f ms, the server's %.1f ms"
                        % (counted / FRAMES_PER_MS, server_ms))
    # Mute silences the music through its gain and keeps the output: never a close of its own.
    if muting != [{"audio": "running", "gain": 0}, {"audio": "running", "gain": 1}]:
        failures.append("Mute, then Unmute: %s" % muting)
    if ended != {"status": 0, "errors": "", "closes": 1, "rejections": []}:
        failures.append("ended: %s" % ended)
    return failures, "%s: %.1f ticks a second, %s stream(s) at the server; latency: base %s s," \
        " output %s s, counted %.1f ms, the server's %s ms; muted and back; closed once" % (
            engine, rate, streams, playing["latency"][0], playing["latency"][1],
            counted / FRAMES_PER_MS, server_ms)


def toggle_mute(browser, label):
    """A click on Mute, once it reads LABEL: the sound's state and gain then."""
    browser.click("#mute")
    browser.wait_for("document.getElementById('mute').textContent === %r" % label, 5)
    return browser.evaluate("({audio: qfPage.audioState, gain: Module.qfAudio.gain.gain.value})")


def desktop_streams(browser):
    """The streams playing into the test's sound server; None without one (Chromium)."""
    if "PULSE_SERVER" not in browser.sound_env:
        return None
    return desktop.pactl(browser.sound_env, "list", "short", "sink-inputs").count("\n")


def server_latency_ms(browser):
    """The sound server's word on the latency of the page's stream (its buffer and the sink's),
    in ms; None without a server."""
    if "PULSE_SERVER" not in browser.sound_env:
        return None
    said = desktop.pactl(browser.sound_env, "list", "sink-inputs")
    return sum(int(m) for m in re.findall(r"(?:Buffer|Sink) Latency: (\d+) usec", said)) / 1000


START_LIMIT_SECONDS = 3  # the page's limit on the start of sound
FALLEN_BACK = "cannot open the sound output 'Web Audio'"


def nosound_case(engine, web_dir):
    failures = []
    with serve(web_dir) as base, engines.launch(engine, sound=False) as browser:
        open_page(browser, base + "index.html")
        pressed = time.monotonic()
        browser.press("Space", " ", 32)
        browser.wait_for("qfPage.state === 'running' && qfPage.framesShown > 0", 30)
        waited = time.monotonic() - pressed
        browser.wait_for("qfPage.framesShown > 30 && qfPage.frame.partIndex >= 0", 60)
        rate = ticks_per_second(browser)
        errors = browser.evaluate("qfPage.errorText")
        browser.press("Escape", "Escape", 27)
        browser.wait_for("qfPage.state === 'ended'", 30)
        status = browser.evaluate("qfPage.exitStatus")
    lines = errors.splitlines()
    if len(lines) != 1 or FALLEN_BACK not in lines[0] or "without sound" not in lines[0]:
        failures.append("the error stream says %r" % errors)
    if waited > START_LIMIT_SECONDS + 5:
        failures.append("the show began %.1f s after the press" % waited)
    if not 60 <= rate <= 80:
        failures.append("%.1f ticks a second on No Sound" % rate)
    if status != 0:
        failures.append("Esc ended the show with status %r" % status)
    return failures, "%s without a sound server: running %.1f s after the press, %.1f ticks a" \
        " second; %s" % (engine, waited, rate, errors.strip())


# Before the press: the browser keeps the sound back at the first resume, as Safari may.
REFUSE_FIRST_RESUME = """(() => {
  const resume = AudioContext.prototype.resume;
  let refused = 0;
  AudioContext.prototype.resume = function () {
    if (refused++ === 0) return this.suspend();
    return resume.call(this);
  };
  return true;
})()"""


def resume_case(engine, web_dir):
    failures = []
    with serve(web_dir) as base, engines.launch(engine) as browser:
        open_page(browser, base + "index.html", REFUSE_FIRST_RESUME)
        browser.click("#screen")
        browser.wait_for("qfPage.state !== 'waiting'", 10)
        time.sleep(0.5)  # the sound would have run by now, had it not been kept back
        held = browser.evaluate("qfPage.state")
        browser.click("#screen")
        browser.wait_for("qfPage.framesShown > 30 && qfPage.frame.partIndex >= 0", 30)
        started = browser.evaluate("qfPage.audioState")
        # The browser interrupts the sound: the show waits, and says how to go on.
        browser.evaluate("Module.qfAudio.context.suspend().then(() => true)")
        browser.wait_for("qfPage.soundWaiting", 5)
        time.sleep(0.3)
        at = browser.evaluate("qfPage.frame.tick")
        time.sleep(1)
        paused = browser.evaluate("({tick: qfPage.frame.tick, line: document.getElementById("
                                  "'message').textContent, state: qfPage.state})")
        browser.click("#screen")
        browser.wait_for("qfPage.audioState === 'running' && !qfPage.soundWaiting", 10)
        rate = ticks_per_second(browser)
        going = browser.evaluate("({line: document.getElementById('message').textContent,"
                                 " errors: qfPage.errorText})")
        browser.press("Escape", "Escape", 27)
        browser.wait_for("qfPage.state === 'ended'", 30)
    if held != "starting" or started != "running":
        failures.append("kept back at the first press the page was %s, then sound %s"
                        % (held, started))
    if paused["state"] != "running" or paused["tick"] - at > 1 or \
            "interrupted" not in paused["line"]:
        failures.append("interrupted: %s (tick %d before)" % (paused, at))
    if not 60 <= rate <= 80 or going != {"line": "", "errors": ""}:
        failures.append("after the click: %.1f ticks a second, %s" % (rate, going))
    return failures, "%s: the second press started the sound; interrupted at tick %d, a click" \
        " went on at %.1f ticks a second" % (engine, at, rate)


CASES = {"frames": frames_case, "sound": sound_case, "nosound": nosound_case,
         "resume": resume_case}


def main():
    case, engine, web_dir, *extra = sys.argv[1:]
    required = os.environ.get("QF_REQUIRE_WEB") == "1"
    missing = [what for what, there in (
        ("a web build in " + web_dir, os.path.isfile(os.path.join(web_dir, "quarterframe.wasm"))),
        ("node", shutil.which("node")), (engine, engines.available(engine)),
        *(("capture program " + path, os.path.isfile(path)) for path in extra)) if not there]
    if missing:
        print("skipped: no %s" % ", no ".join(missing), file=sys.stderr)
        return 1 if required else SKIP
    failures, summary = engines.run(CASES[case], engine, web_dir, *extra)
    for failure in failures:
        print("FAIL: %s: %s" % (engine, failure), file=sys.stderr)
    print(summary)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
