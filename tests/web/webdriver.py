"""WebKitGTK, the engine of Safari, driven through W3C WebDriver over HTTP: Debian's
webkit2gtk-driver (WebKitWebDriver) starts its MiniBrowser, which needs an X server (Xvfb, see
desktop.py). Python's standard library only."""

import contextlib
import json
import os
import shutil
import subprocess
import time
import urllib.error
import urllib.request

from driver import COMMAND_SECONDS, Driver, Hung, WebDriverActions, as_json, stop_process
from page_server import free_port

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
WINDOW = (1024, 768)  # the window's outer size, room for the page and its controls


def executable():
    found = shutil.which("WebKitWebDriver")
    return found if found and os.access(MINIBROWSER, os.X_OK) else None


class Browser(WebDriverActions, Driver):
    """MiniBrowser with one page, its WebDriver session, and commands on it. ENV is added to
    the driver's and the browser's environment: it must name an X display."""

    name = "webkit"

    def __init__(self, env=None, window=WINDOW):
        if not executable():
            raise FileNotFoundError("no WebKitWebDriver with MiniBrowser")
        self.port = free_port()
        self.process = subprocess.Popen(
            [executable(), "--port=%d" % self.port], env={**os.environ, **(env or {})},
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.base = "http://127.0.0.1:%d" % self.port
        self.session = None
        deadline = time.monotonic() + 30
        while True:
            try:
                answer = self._request("POST", "/session", {"capabilities": {"alwaysMatch": {
                    "webkitgtk:browserOptions": {"binary": MINIBROWSER,
                                                 "args": ["--automation"]}}}})
                break
            except (ConnectionError, urllib.error.URLError):
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise RuntimeError("WebKitWebDriver did not start a session")
                time.sleep(0.2)
        self.session = "/session/" + answer["sessionId"]
        self.command("POST", "/window/rect", {"width": window[0], "height": window[1],
                                              "x": 0, "y": 0})

    def _request(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=COMMAND_SECONDS) as response:
                return json.load(response)["value"]
        except urllib.error.HTTPError as error:
            value = json.load(error).get("value", {})
            raise RuntimeError("%s %s: %s: %s" % (method, path, value.get("error"),
                                                  value.get("message")))
        except TimeoutError:
            raise Hung("webkit: no answer to %s %s in %d s" % (method, path, COMMAND_SECONDS))

    def command(self, method, path, body=None):
        return self._request(method, self.session + path, body)

    def evaluate(self, expression):
        # The synchronous execute awaits a promise the script returns.
        text = self.command("POST", "/execute/sync",
                            {"script": "return " + as_json(expression), "args": []})
        return None if text is None else json.loads(text)

    def open(self, url):
        # The navigation waits for the page's load; the scripts' own start is waited for after.
        self.command("POST", "/url", {"url": url})

    def perform(self, actions):
        self.command("POST", "/actions", {"actions": [actions]})

    def set_viewport(self, width, height):
        # The window's own parts (MiniBrowser's toolbar) around the page, then the window.
        chrome = self.evaluate("[outerWidth - innerWidth, outerHeight - innerHeight]")
        self.command("POST", "/window/rect", {"width": width + chrome[0],
                                              "height": height + chrome[1]})

    def close(self):
        if self.session:
            with contextlib.suppress(Exception):
                self._request("DELETE", self.session)
        stop_process(self.process)
