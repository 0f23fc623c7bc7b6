"""Firefox (Debian's firefox-esr), headless, driven through its built-in WebDriver BiDi: the
browser's own WebSocket on --remote-debugging-port, no geckodriver. Python's standard library
only."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

from driver import Driver, WebDriverActions, answer, as_json, close_over_socket
from websocket import WebSocket

# A profile for a test: no first-run pages, and sound allowed without a gesture, as Chromium's
# --autoplay-policy flag allows it in its tests.
PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "media.autoplay.default": 0,
    "media.autoplay.blocking_policy": 0,
    "browser.aboutwelcome.enabled": False,
}
LISTENING = re.compile(r"WebDriver BiDi listening on (ws://\S+)")


def executable():
    return shutil.which("firefox-esr") or shutil.which("firefox")


class Browser(WebDriverActions, Driver):
    """Headless Firefox with one tab, its BiDi session, and commands on it. ENV is added to the
    browser's environment (a sound server's, say)."""

    name = "firefox"

    def __init__(self, env=None):
        self.profile = tempfile.mkdtemp(prefix="qf-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in PREFERENCES.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        if not executable():
            raise FileNotFoundError("no firefox")
        # Port 0: the browser takes a free one and says which on its error stream.
        self.process = subprocess.Popen(
            [executable(), "--headless", "--no-remote", "--profile", self.profile,
             "--remote-debugging-port", "0", "about:blank"],
            env={**os.environ, **(env or {})}, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, text=True)
        self.log = []
        address = self._address()
        threading.Thread(target=self._read_log, daemon=True).start()
        self.next_id = 0
        self.socket = WebSocket(address + "/session")
        self.command("session.new", capabilities={})
        self.context = self.command("browsingContext.getTree")["contexts"][0]["context"]

    def _address(self):
        deadline = time.monotonic() + 60
        for line in self.process.stderr:
            self.log.append(line)
            found = LISTENING.search(line)
            if found:
                return found.group(1)
            if time.monotonic() > deadline:
                break
        raise RuntimeError("firefox did not offer WebDriver BiDi: %s" % "".join(self.log)[-500:])

    def _read_log(self):
        for line in self.process.stderr:
            self.log.append(line)

    def command(self, method, **params):
        self.next_id += 1
        wanted = self.next_id
        self.socket.send(json.dumps({"id": wanted, "method": method, "params": params}))
        message, _ = answer(self.socket, wanted, "firefox's " + method)
        if message.get("type") == "error":
            raise RuntimeError("%s: %s: %s" % (method, message.get("error"),
                                               message.get("message")))
        return message.get("result", {})

    def evaluate(self, expression):
        result = self.command("script.evaluate", expression=as_json(expression),
                              target={"context": self.context}, awaitPromise=True,
                              resultOwnership="none")
        if result.get("type") == "exception":
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"].get("text")))
        value = result["result"]
        return json.loads(value["value"]) if value.get("type") == "string" else None

    def open(self, url):
        self.command("browsingContext.navigate", context=self.context, url=url, wait="none")

    def perform(self, actions):
        self.command("input.performActions", context=self.context, actions=[actions])

    def set_viewport(self, width, height):
        self.command("browsingContext.setViewport", context=self.context,
                     viewport={"width": width, "height": height}, devicePixelRatio=1)

    def close(self):
        close_over_socket(self, "browser.close")
