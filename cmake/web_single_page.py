#!/usr/bin/env python3
"""web_single_page.py OUTPUT SITE_DIR

Writes the single-file page from the page in SITE_DIR: index.html with its style, its scripts,
the sound worklet's source and the program's bytes (base64) inside it, and its icon as a data
address, so that it plays opened from a file, where a browser lets a page fetch nothing beside
it. It keeps no offline cache and has no manifest: it is already whole where it lies."""

import base64
import json
import os
import re
import sys


def read(site, name, mode="r"):
    with open(os.path.join(site, name), mode) as f:
        return f.read()


def script(text):
    # Inside <script> only "</script" would end the element early.
    return "<script>\n" + text.replace("</script", "<\\/script") + "\n</script>"


def main():
    output, site = sys.argv[1], sys.argv[2]
    page = read(site, "index.html")
    inline = {
        "program": base64.b64encode(read(site, "quarterframe.wasm", "rb")).decode("ascii"),
        "worklet": read(site, "quarterframe-audio.js"),
    }
    icon = base64.b64encode(read(site, "icon-48.png", "rb")).decode("ascii")
    replacements = [  # (what the page has, what the single file has instead)
        (r'<link rel="manifest"[^>]*>\n', ""),
        (r'<link rel="apple-touch-icon"[^>]*>\n', ""),
        (r'href="icon-48.png"', 'href="data:image/png;base64,' + icon + '"'),
        (r'<link rel="stylesheet" href="quarterframe-page.css">',
         "<style>\n" + read(site, "quarterframe-page.css") + "</style>"),
        (r'<script src="quarterframe-page.js"></script>',
         script("window.qfInline = " + json.dumps(inline) + ";") + "\n" +
         script(read(site, "quarterframe-page.js"))),
        (r'<script id="program" src="quarterframe.js"></script>',
         '<script id="program">\n' + read(site, "quarterframe.js").replace("</script", "<\\/script")
         + "\n</script>"),
    ]
    for pattern, text in replacements:
        page, n = re.subn(pattern, lambda _: text, page)
        if n != 1:
            sys.exit("web_single_page.py: index.html has no %s" % pattern)
    with open(output + ".tmp", "w") as f:
        f.write(page)
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main()
