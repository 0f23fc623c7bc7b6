"""What the page's tests need of a browser, whichever engine it is: each driver (devtools.py for
Chromium, bidi.py for Firefox, webdriver.py for WebKit) fills in a few commands, and the waits
and the JSON of the page's values are made here once.

Every command has a time limit: a browser that does not answer within it has hung (a frozen tab,
a blocked audio thread), which is the browser's fault, not the page's; Hung says so, and the
harness (engines.py) restarts the browser once."""

import contextlib
import json
import shutil
import subprocess
import time

COMMAND_SECONDS = 30  # a page command answers in milliseconds; this long is a hang


class Hung(Exception):
    """The browser did not answer a command within COMMAND_SECONDS."""


def answer(socket, wanted, what):
    """The message that answers command number WANTED on a protocol's WEBSOCKET, and the
    events that came before it; Hung when none came within COMMAND_SECONDS."""
    deadline = time.monotonic() + COMMAND_SECONDS
    events = []
    while True:
        try:
            message = json.loads(socket.receive(max(0.1, deadline - time.monotonic())))
        except TimeoutError:
            message = None
        if message is not None and message.get("id") == wanted:
            return message, events
        if message is None or time.monotonic() > deadline:
            raise Hung("%s: no answer in %d s" % (what, COMMAND_SECONDS))
        events.append(message)


def stop_process(process, ask=True):
    """Ends PROCESS (asked first with SIGTERM when ASK), killed if it takes more than 10 s."""
    if ask and process.poll() is None:
        process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def close_over_socket(browser, close_command):
    """Ends a BROWSER driven over a WebSocket (Chromium's DevTools, Firefox's BiDi): asked by
    its protocol's CLOSE_COMMAND, its socket closed, its process waited for (killed if it
    lingers), its profile removed. A browser that hung or has gone is still ended."""
    with contextlib.suppress(Exception):
        browser.command(close_command)
    with contextlib.suppress(Exception):
        browser.socket.close()
    stop_process(browser.process, ask=False)
    shutil.rmtree(browser.profile, ignore_errors=True)


def as_json(expression):
    """A script whose value is the JSON text of EXPRESSION's awaited value: a protocol that
    serializes values its own way (BiDi's remote values, WebDriver's elements) then hands over a
    plain string."""
    return ("(async () => { const v = await (%s); return v === undefined ? 'null' :"
            " JSON.stringify(v); })()" % expression)


class Driver:
    ALT = 1  # modifier bits, as the DevTools protocol numbers them
    name = "?"

    # Filled in by each engine's driver.
    def open(self, url):
        raise NotImplementedError

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (awaited when it is a promise);
        RuntimeError when it throws."""
        raise NotImplementedError

    def press(self, code, key, key_code, modifiers=0):
        """A real key press and release, as the keyboard sends them."""
        raise NotImplementedError

    def click_at(self, x, y):
        """A real left click (mouse down and up) at a point of the page."""
        raise NotImplementedError

    def set_viewport(self, width, height):
        """The page's viewport WIDTH x HEIGHT CSS pixels, at one device pixel each."""
        raise NotImplementedError

    def close(self):
        raise NotImplementedError

    # The same in every engine.
    def wait_for(self, expression, timeout, poll=0.1):
        """Waits until the expression is truthy in the page; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError("%s: not within %.0f s: %s" % (self.name, timeout, expression))
            time.sleep(poll)

    def point(self, selector, across=0.5, down=0.5):
        """A point of the element on the page, as fractions of its width and height."""
        box = self.evaluate("(() => { const r = document.querySelector(%s)"
                            ".getBoundingClientRect(); return [r.x, r.y, r.width, r.height];"
                            " })()" % json.dumps(selector))
        return box[0] + across * box[2], box[1] + down * box[3]

    def click(self, selector):
        """A real left click at the middle of the element."""
        self.click_at(*self.point(selector))


# WebDriver's own characters for the keys that have no character (the W3C key table), for the
# two engines driven through WebDriver.
WEBDRIVER_KEYS = {"Escape": "\ue00c", "Enter": "\ue007", "F11": "\ue03b", "Alt": "\ue00a",
                  "Shift": "\ue008", "Control": "\ue009", "Tab": "\ue004",
                  "Backspace": "\ue003"}


def key_actions(key, modifiers):
    """The WebDriver key actions for KEY (a DOM key value) pressed and released, with Alt held
    around it when MODIFIERS says so."""
    value = WEBDRIVER_KEYS.get(key, key)
    if len(value) != 1:
        raise ValueError("no WebDriver character for the key %r" % key)
    held = [WEBDRIVER_KEYS["Alt"]] if modifiers & Driver.ALT else []
    return ([{"type": "keyDown", "value": k} for k in held] +
            [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}] +
            [{"type": "keyUp", "value": k} for k in reversed(held)])


def click_actions(x, y):
    """The WebDriver pointer actions of a left click at (X, Y) of the page's viewport."""
    return [{"type": "pointerMove", "x": int(round(x)), "y": int(round(y)), "origin": "viewport"},
            {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]


class WebDriverActions:
    """Key presses and clicks as WebDriver actions, for the drivers that have a perform()."""

    def press(self, code, key, key_code, modifiers=0):
        self.perform({"type": "key", "id": "keyboard", "actions": key_actions(key, modifiers)})

    def click_at(self, x, y):
        self.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                      "actions": click_actions(x, y)})
