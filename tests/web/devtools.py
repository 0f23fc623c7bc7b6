"""A headless Chromium driven through the DevTools protocol, with Python's standard library
only."""

import json
import shutil
import subprocess
import tempfile
import time
import urllib.request

from driver import Driver, answer, close_over_socket
from page_server import Server, free_port, serve  # noqa: F401 (the tests' server, from here too)
from websocket import WebSocket


def executable():
    return shutil.which("chromium") or shutil.which("chromium-browser")


class Browser(Driver):
    """Headless Chromium with one page, its protocol session, and commands on it."""

    name = "chromium"

    def __init__(self, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="qf-chromium-")
        self.port = free_port()
        if not executable():
            raise FileNotFoundError("no chromium")
        self.process = subprocess.Popen(
            [executable(), "--headless=new", "--no-sandbox", "--disable-gpu",
             "--no-first-run", "--no-default-browser-check", "--mute-audio",
             "--autoplay-policy=no-user-gesture-required",
             "--remote-debugging-address=127.0.0.1",
             "--remote-debugging-port=%d" % self.port,
             "--user-data-dir=" + self.profile, *extra_flags, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.next_id = 0
        self.events = []
        self.socket = WebSocket(self._page_socket())

    def _page_socket(self):
        deadline = time.monotonic() + 30
        while True:
            try:
                with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port,
                                            timeout=5) as response:
                    targets = json.load(response)
                pages = [t for t in targets if t.get("type") == "page"]
                if pages:
                    self.target = pages[0]["id"]
                    return pages[0]["webSocketDebuggerUrl"]
            except OSError:
                pass
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("chromium did not offer its protocol")
            time.sleep(0.2)

    def command(self, method, **params):
        self.next_id += 1
        wanted = self.next_id
        self.socket.send(json.dumps({"id": wanted, "method": method, "params": params}))
        message, events = answer(self.socket, wanted, "chromium's " + method)
        self.events += events
        if "error" in message:
            raise RuntimeError("%s: %s" % (method, message["error"]))
        return message.get("result", {})

    def evaluate(self, expression):
        result = self.command("Runtime.evaluate", expression=expression, returnByValue=True,
                              awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def open(self, url):
        self.command("Page.enable")
        self.command("Page.navigate", url=url)

    def press(self, code, key, key_code, modifiers=0):
        for kind in ("keyDown", "keyUp"):
            self.command("Input.dispatchKeyEvent", type=kind, code=code, key=key,
                         windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code,
                         modifiers=modifiers)

    def click_at(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.command("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                         clickCount=1)

    def set_viewport(self, width, height):
        self.command("Emulation.setDeviceMetricsOverride", width=width, height=height,
                     deviceScaleFactor=1, mobile=False)

    def tap(self, selector, across=0.5, down=0.5):
        """A tap of one finger on the element, by default at its middle (touch emulation must be
        on); ACROSS and DOWN place it as fractions of the element's width and height."""
        x, y = self.point(selector, across, down)
        self.command("Input.dispatchTouchEvent", type="touchStart",
                     touchPoints=[{"x": x, "y": y}])
        self.command("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def hide_page(self):
        """Puts another tab in front of the page: the page is then hidden. Returns the tab."""
        return self.command("Target.createTarget", url="about:blank")["targetId"]

    def show_page(self, other):
        """Closes the tab in front, and the page is in sight again."""
        self.command("Target.closeTarget", targetId=other)
        self.command("Target.activateTarget", targetId=self.target)

    def close(self):
        close_over_socket(self, "Browser.close")
