#!/usr/bin/env python3
"""serve_test.py WEB_SH: `web.sh serve` serves the site folder alone, as a static host would.

On a fixture build folder (a site folder with a page, a subfolder and a link that leads out of
it, beside files of the build): the page's files are served with their types; no listing, no
file beside the site folder, nothing through the link; loopback by default, another address
with --host; a bad port or address is refused in one line, never with a traceback."""

import os
import socket
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

PAGE = b"<!DOCTYPE html><title>fixture</title>"
SECRET = b"a file of the build"
OTHER_LOOPBACK = "127.0.0.2"

# (path asked for, status wanted, body wanted or None, content type wanted or None)
REQUESTS = [
    ("/", 200, PAGE, "text/html"),
    ("/index.html", 200, PAGE, "text/html"),
    ("/quarterframe.wasm", 200, b"\0asm", "application/wasm"),
    ("/quarterframe-sw.js", 200, None, "text/javascript"),
    ("/sub/", 404, None, None),                   # a folder: no listing
    ("/sub", 404, None, None),
    ("/out.txt", 404, None, None),                # a link to a file outside
    ("/outside/", 404, None, None),               # a link to a folder outside
    ("/outside/CMakeCache.txt", 404, None, None),
    ("/../CMakeCache.txt", 404, None, None),      # beside the site folder
    ("/%2e%2e/CMakeCache.txt", 404, None, None),
]

# (arguments after serve, exit status wanted, what the one line must say)
REFUSALS = [
    (["99999"], 2, "not a port: 99999"),
    (["0"], 2, "not a port: 0"),
    (["80x"], 2, "not a port: 80x"),
    (["--host"], 2, "--host wants an address"),
    (["--host", "no-such-host.invalid", "PORT"], 1, "cannot serve on no-such-host.invalid"),
]


def fixture(folder):
    site = os.path.join(folder, "site")
    os.makedirs(os.path.join(site, "sub"))
    for name, data in (("index.html", PAGE), ("quarterframe.wasm", b"\0asm"),
                       ("quarterframe-sw.js", b"'use strict';"), ("sub/x.txt", b"x")):
        with open(os.path.join(site, name), "wb") as f:
            f.write(data)
    with open(os.path.join(folder, "CMakeCache.txt"), "wb") as f:
        f.write(SECRET)
    os.symlink(os.path.join(folder, "CMakeCache.txt"), os.path.join(site, "out.txt"))
    os.symlink(folder, os.path.join(site, "outside"))


def get(base, path):
    try:
        with urllib.request.urlopen(base + path, timeout=10) as response:
            return response.status, response.read(), response.headers.get_content_type()
    except urllib.error.HTTPError as error:
        return error.code, error.read(), None


def listens(host, port):
    with socket.socket() as s:
        s.settimeout(5)
        return s.connect_ex((host, port)) == 0


class Serving:
    """web.sh serve ARGS on the fixture, until the block ends; .line is what it printed."""

    def __init__(self, web_sh, folder, args):
        self.process = subprocess.Popen(["bash", web_sh, "serve", *args],
                                        env={**os.environ, "QF_WEB_DIR": folder},
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.line = self.process.stdout.readline().strip()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()
        self.process.stderr.close()


def main():
    web_sh = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        fixture(folder)
        port = devtools.free_port()
        with Serving(web_sh, folder, [str(port)]) as server:
            if server.line != "Serving the show at http://localhost:%d/ (Ctrl+C stops)" % port:
                failures.append("web.sh serve said %r" % server.line)
            base = "http://127.0.0.1:%d" % port
            for path, status, body, kind in REQUESTS:
                got = get(base, path)
                if got[0] != status or (body is not None and got[1] != body) or \
                        (kind is not None and got[2] != kind) or SECRET in got[1]:
                    failures.append("GET %s: %s %r (%s), wanted %s" % (path, got[0], got[1][:60],
                                                                      got[2], status))
            if listens(OTHER_LOOPBACK, port):
                failures.append("by default it listens beyond 127.0.0.1 (on %s)" % OTHER_LOOPBACK)

        port = devtools.free_port()
        with Serving(web_sh, folder, ["--host", OTHER_LOOPBACK, str(port)]) as server:
            status = get("http://%s:%d" % (OTHER_LOOPBACK, port), "/")[0]
            if status != 200 or listens("127.0.0.1", port) or OTHER_LOOPBACK not in server.line:
                failures.append("--host %s: %r, GET / %s, on 127.0.0.1 too: %s"
                                % (OTHER_LOOPBACK, server.line, status,
                                   listens("127.0.0.1", port)))

        for args, status, wanted in REFUSALS:
            args = [str(devtools.free_port()) if a == "PORT" else a for a in args]
            result = subprocess.run(["bash", web_sh, "serve", *args], capture_output=True,
                                    text=True, timeout=30, env={**os.environ, "QF_WEB_DIR": folder})
            lines = result.stderr.strip().splitlines()
            if result.returncode != status or len(lines) != 1 or wanted not in lines[0]:
                failures.append("serve %s: status %d, said %r" % (" ".join(args),
                                                                  result.returncode,
                                                                  result.stderr))
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    print("%d requests, --host, %d refusals" % (len(REQUESTS), len(REFUSALS)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
