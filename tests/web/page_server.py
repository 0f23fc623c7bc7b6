"""The page served from a folder on 127.0.0.1, as any static file host would serve it."""

import contextlib
import functools
import http.server
import socket
import socketserver
import sys
import threading
import time


def free_port():
    """A port nobody listens on now: the system's pick of an unused one."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


THROTTLE_STEPS_PER_SECOND = 20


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
