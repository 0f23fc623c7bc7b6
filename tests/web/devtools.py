"""A headless Chromium driven through the DevTools protocol, with Python's standard library
only: the page server, the browser, and a small WebSocket client for the protocol."""

import base64
import contextlib
import functools
import http.server
import json
import os
import shutil
import socket
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request


def free_port():
    """A port nobody listens on now: the system's pick of an unused one."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    bytes_per_second = None  # a slow network's, or None

    def log_message(self, *args):
        pass

    def copyfile(self, source, outputfile):
        """The file's bytes, at the slow network's pace when there is one."""
        if not self.bytes_per_second:
            return super().copyfile(source, outputfile)
        chunk = max(1, self.bytes_per_second // THROTTLE_STEPS_PER_SECOND)
        while True:
            data = source.read(chunk)
            if not data:
                return
            outputfile.write(data)
            outputfile.flush()
            time.sleep(1 / THROTTLE_STEPS_PER_SECOND)


THROTTLE_STEPS_PER_SECOND = 20


class QuietServer(socketserver.ThreadingTCPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        """A browser that drops a request it no longer wants is no fault of the page."""
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Server:
    """FOLDER on 127.0.0.1 as any static file host would serve it, until stop(); at
    BYTES_PER_SECOND for a slow network."""

    def __init__(self, folder, bytes_per_second=None):
        handler = type("Handler", (QuietHandler,), {
            "extensions_map": {**QuietHandler.extensions_map, ".wasm": "application/wasm",
                               ".js": "text/javascript",
                               ".webmanifest": "application/manifest+json"},
            "bytes_per_second": bytes_per_second})
        handler = functools.partial(handler, directory=folder)
        self.server = QuietServer(("127.0.0.1", free_port()), handler)
        self.base = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.thread:
            self.server.shutdown()
            self.server.server_close()
            self.thread = None


@contextlib.contextmanager
def serve(folder, bytes_per_second=None):
    """Serves FOLDER while the block runs (at BYTES_PER_SECOND, if given); yields the base
    address."""
    server = Server(folder, bytes_per_second)
    try:
        yield server.base
    finally:
        server.stop()


class WebSocket:
    """Just enough of RFC 6455 for the protocol: text frames, masked out, unmasked in."""

    def __init__(self, url):
        assert url.startswith("ws://")
        host_port, _, path = url[5:].partition("/")
        host, _, port = host_port.partition(":")
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        request = ("GET /%s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n"
                   % (path, host_port, key))
        self.sock.sendall(request.encode())
        response = b""
        while b"\r\n\r\n" not in response:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("the browser closed the protocol connection")
            response += chunk
        head, _, self.buffer = response.partition(b"\r\n\r\n")
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise ConnectionError("no WebSocket upgrade: %r" % head[:200])

    def send(self, text):
        payload = text.encode()
        header = bytes([0x81])
        n = len(payload)
        if n < 126:
            header += bytes([0x80 | n])
        elif n < 1 << 16:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise ConnectionError("the browser closed the protocol connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            n = second & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            opcode = first & 0x0F
            if opcode == 0x8:
                raise ConnectionError("the browser closed the protocol connection")
            if opcode in (0x9, 0xA):
                continue  # ping, pong
            message += payload
            if first & 0x80:
                return message.decode()

    def close(self):
        self.sock.close()


class Browser:
    """Headless Chromium with one page, its protocol session, and commands on it."""

    def __init__(self, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="qf-chromium-")
        self.port = free_port()
        executable = shutil.which("chromium") or shutil.which("chromium-browser")
        if not executable:
            raise FileNotFoundError("no chromium")
        self.process = subprocess.Popen(
            [executable, "--headless=new", "--no-sandbox", "--disable-gpu",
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
        while True:
            message = json.loads(self.socket.receive())
            if message.get("id") == wanted:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self.events.append(message)

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (awaited when it is a promise)."""
        result = self.command("Runtime.evaluate", expression=expression, returnByValue=True,
                              awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, timeout, poll=0.1):
        """Waits until the expression is truthy in the page; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError("not within %.0f s: %s" % (timeout, expression))
            time.sleep(poll)

    def open(self, url):
        self.command("Page.enable")
        self.command("Page.navigate", url=url)

    ALT = 1  # the protocol's modifier bits

    def press(self, code, key, key_code, modifiers=0):
        """A real key press and release, as the keyboard sends them."""
        for kind in ("keyDown", "keyUp"):
            self.command("Input.dispatchKeyEvent", type=kind, code=code, key=key,
                         windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code,
                         modifiers=modifiers)

    def click(self, selector):
        """A real left click (mouse down and up) at the middle of the element."""
        x, y = self.point(selector)
        for kind in ("mousePressed", "mouseReleased"):
            self.command("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                         clickCount=1)

    def tap(self, selector, across=0.5, down=0.5):
        """A tap of one finger on the element, by default at its middle (touch emulation must be
        on); ACROSS and DOWN place it as fractions of the element's width and height."""
        x, y = self.point(selector, across, down)
        self.command("Input.dispatchTouchEvent", type="touchStart",
                     touchPoints=[{"x": x, "y": y}])
        self.command("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def point(self, selector, across=0.5, down=0.5):
        """A point of the element on the page, as fractions of its width and height."""
        box = self.evaluate("(() => { const r = document.querySelector(%s)"
                            ".getBoundingClientRect(); return [r.x, r.y, r.width, r.height];"
                            " })()" % json.dumps(selector))
        return box[0] + across * box[2], box[1] + down * box[3]

    def hide_page(self):
        """Puts another tab in front of the page: the page is then hidden. Returns the tab."""
        return self.command("Target.createTarget", url="about:blank")["targetId"]

    def show_page(self, other):
        """Closes the tab in front, and the page is in sight again."""
        self.command("Target.closeTarget", targetId=other)
        self.command("Target.activateTarget", targetId=self.target)

    def close(self):
        with contextlib.suppress(Exception):
            self.command("Browser.close")
        with contextlib.suppress(Exception):
            self.socket.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
