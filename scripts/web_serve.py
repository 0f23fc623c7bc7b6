#!/usr/bin/env python3
"""web_serve.py SITE PORT HOST: the page's site folder as a static host serves it, for
scripts/web.sh serve. Only its files: no directory listings, nothing outside it (a name with
.. or a symbolic link that leads out is not found), and the page's types for .wasm, .js and
.webmanifest. On PORT, or when another program has it, on the next free port after it."""

import functools
import http.server
import os
import socket
import sys

PORTS_TRIED = 20


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        real = os.path.realpath(path)
        if os.path.commonpath([real, self.site]) != self.site or not os.path.isfile(real):
            self.send_error(404, "Not found")
            return None
        return super().send_head()

    def list_directory(self, path):
        self.send_error(404, "Not found")
        return None


def server_for(host, port, handler):
    family = socket.AF_INET6 if ":" in host else socket.AF_INET

    class Server(http.server.ThreadingHTTPServer):
        address_family = family
        daemon_threads = True

    return Server((host, port), handler)


def main():
    site, wanted, host = os.path.realpath(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    SiteHandler.site = site
    handler = functools.partial(SiteHandler, directory=site)
    for port in range(wanted, min(wanted + PORTS_TRIED, 65536)):
        try:
            server = server_for(host, port, handler)
            break
        except socket.gaierror as error:
            sys.exit("web.sh: cannot serve on %s: %s" % (host, error.strerror))
        except OSError as error:
            if error.errno == 98:  # EADDRINUSE: try the next port
                continue
            sys.exit("web.sh: cannot serve on %s port %d: %s" % (host, port, error.strerror))
    else:
        sys.exit("web.sh: ports %d to %d are all taken: name a free one (web.sh serve PORT)"
                 % (wanted, port))
    shown = "[%s]" % host if ":" in host else host
    if host in ("127.0.0.1", "::1"):
        shown = "localhost"
    elif host in ("0.0.0.0", "::"):
        shown = socket.gethostname()  # every address of this machine: one of its names
    taken = "" if port == wanted else " (port %d is taken)" % wanted
    print("Serving the show at http://%s:%d/%s (Ctrl+C stops)" % (shown, port, taken), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
