"""The page served from a folder on 127.0.0.1, as any static file host would serve it."""

import contextlib
import functools
import http.server
import socket
import socketserver
import sys
import threading


def free_port():
    """A port nobody listens on now: the system's pick of an unused one."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class QuietServer(socketserver.ThreadingTCPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        """A browser that drops a request it no longer wants is no fault of the page."""
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Server:
    """FOLDER on 127.0.0.1 as any static file host would serve it, until stop()."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        handler.extensions_map = {**QuietHandler.extensions_map, ".wasm": "application/wasm",
                                  ".js": "text/javascript",
                                  ".webmanifest": "application/manifest+json"}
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
def serve(folder):
    """Serves FOLDER while the block runs; yields the base address."""
    server = Server(folder)
    try:
        yield server.base
    finally:
        server.stop()
