"""The one interface the page's cases use, whichever engine runs them: Chromium (devtools.py),
Firefox (bidi.py) and WebKit (webdriver.py). launch() starts an engine with what it needs
around it (an X server for WebKit; for sound a private PulseAudio null sink, or on request no
sound server at all); run() runs a case, and once more in a new browser when the browser hung
(driver.Hung): a frozen tab under load is the browser's fault, a second hang is a failure."""

import contextlib
import sys

import bidi
import desktop
import devtools
import driver
import webdriver

ENGINES = {"chromium": devtools, "firefox": bidi, "webkit": webdriver}


def available(engine):
    return ENGINES[engine].executable() is not None


@contextlib.contextmanager
def launch(engine, sound=True):
    """ENGINE's browser, closed after the block. SOUND false leaves Firefox and WebKit on a
    machine without any sound server; Chromium plays into its own muted output either way."""
    with contextlib.ExitStack() as stack:
        env = {}
        if engine != "chromium":
            env.update(stack.enter_context(desktop.sound_server(running=sound)))
        if engine == "webkit":
            env.update(stack.enter_context(desktop.x_server()))
        browser = devtools.Browser() if engine == "chromium" else ENGINES[engine].Browser(env)
        browser.sound_env = env
        try:
            yield browser
        finally:
            browser.close()


def run(case, *args):
    """CASE(*ARGS), again once if the browser hung."""
    try:
        return case(*args)
    except driver.Hung as hang:
        print("the browser hung (%s); once more in a new one" % hang, file=sys.stderr)
        return case(*args)
