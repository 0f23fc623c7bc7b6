#!/usr/bin/env python3
"""The picture of the layers, made from the code's own #include lines.

    include_graph.py ROOT dot         the graph in Graphviz's dot language, on standard output
    include_graph.py ROOT svg FILE    rendered by Graphviz's dot into FILE
    include_graph.py ROOT check FILE  whether FILE was rendered from the includes as they are

A node is a folder of the program, as tests/source_rules.sh ranks them: the top folder, and in
platform/ and capture/ the folder below it (deeper folders fold into theirs); an arrow says that
some file of one includes a file of the other. The tests, benchmarks and fuzzers, which may
include anything, are left out. The SVG keeps the digest of the dot text it was made from, so
that `check` needs no Graphviz and tells a stale picture from a fresh one whatever the version
of Graphviz that rendered it.
"""
import hashlib
import html
import os
import re
import subprocess
import sys

PROGRAM_FOLDERS = ["base", "content", "raster", "scenes", "display", "music", "show",
                   "platform", "capture", "tools"]
SHOW_LAYERS = ["base", "content", "raster", "scenes", "display", "music", "show"]
SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
DIGEST_MARK = "drawn from the includes, sha256 "


def node_of(path):
    """The folder a repository path belongs to, or None outside the program's folders."""
    parts = path.split("/")
    if len(parts) < 2 or parts[0] not in PROGRAM_FOLDERS:
        return None
    if parts[0] in ("platform", "capture") and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0]


def sources(root):
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others",
                                 "--exclude-standard"], check=True, capture_output=True,
                                text=True).stdout.split("\n")
    except (OSError, subprocess.CalledProcessError):  # a tree without git: a package build
        listed = [os.path.relpath(os.path.join(d, f), root)
                  for d, _, files in os.walk(root) for f in files]
    return sorted(p for p in listed if p.endswith(SOURCE_SUFFIXES) and node_of(p)
                  and os.path.isfile(os.path.join(root, p)))


def graph(root):
    """The folders and the arrows between them, from every quoted include of a repository
    path; an include of a generated header (no folder in its name) stays in its layer."""
    nodes, edges = set(), set()
    for path in sources(root):
        source = node_of(path)
        nodes.add(source)
        with open(os.path.join(root, path), encoding="utf-8") as text:
            for line in text:
                found = INCLUDE.match(line)
                target = node_of(found.group(1)) if found else None
                if target and target != source:
                    edges.add((source, target))
    return sorted(nodes), sorted(edges)


def cluster(name, label, members):
    lines = [f'  subgraph "cluster_{name}" {{', f'    label="{label}";']
    lines += [f'    "{m}";' for m in members]
    return lines + ["  }"]


def dot_text(root):
    nodes, edges = graph(root)
    # Arrows point down, from the includer to what it includes: base/ ends up at the bottom.
    lines = ["digraph layers {", "  rankdir=TB;", '  node [shape=box, fontname="sans-serif"];',
             '  graph [fontname="sans-serif", style=rounded, color=grey60];',
             '  edge [color=grey35, arrowsize=0.6];']
    lines += cluster("show", "the show", [n for n in SHOW_LAYERS if n in nodes])
    for room in ("platform", "capture"):
        lines += cluster(room, room + "/", [n for n in nodes if n.split("/")[0] == room])
    lines += [f'  "{n}";' for n in nodes if n == "tools"]
    # Nearly everything includes base/: its arrows paler, so that the others stand out.
    lines += [f'  "{a}" -> "{b}"' + (" [color=grey75]" if b == "base" else "") + ";"
              for a, b in edges]
    return "\n".join(lines + ["}"]) + "\n"


def digest(dot):
    return hashlib.sha256(dot.encode()).hexdigest()


def render(dot, out):
    # The digest goes in as the graph's comment, which Graphviz writes into the SVG.
    marked = dot.replace("digraph layers {\n",
                         f'digraph layers {{\n  comment="{DIGEST_MARK}{digest(dot)}";\n', 1)
    svg = subprocess.run(["dot", "-Tsvg"], input=marked, check=True, capture_output=True,
                         text=True).stdout
    with open(out, "w", encoding="utf-8") as f:
        f.write(svg)


def drawn_edges(svg):
    """The arrows an SVG of Graphviz draws, from the titles it gives them."""
    titles = re.findall(r"<title>([^<]*)</title>", svg)
    return {tuple(html.unescape(t).split("->")) for t in titles if "->" in html.unescape(t)}


def check(root, picture):
    dot = dot_text(root)
    try:
        with open(picture, encoding="utf-8") as f:
            svg = f.read()
    except OSError as error:
        print(f"cannot read the picture: {error}")
        return 1
    if DIGEST_MARK + digest(dot) in svg:
        print(f"{picture} shows the includes as they are")
        return 0
    _, edges = graph(root)
    now, drawn = set(edges), drawn_edges(svg)
    print(f"{picture} was not made from the includes as they are now")
    for a, b in sorted(now - drawn):
        print(f"  not in the picture: {a} -> {b}")
    for a, b in sorted(drawn - now):
        print(f"  in the picture, no longer included: {a} -> {b}")
    if now == drawn:
        print("  (the same arrows: the folders or the drawing's style changed)")
    print("make it again with: cmake --build build --target include-graph")
    return 1


def main(argv):
    if len(argv) < 3 or argv[2] not in ("dot", "svg", "check") or (argv[2] != "dot") != (
            len(argv) == 4):
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    root, mode = argv[1], argv[2]
    if mode == "dot":
        sys.stdout.write(dot_text(root))
        return 0
    if mode == "svg":
        render(dot_text(root), argv[3])
        return 0
    return check(root, argv[3])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
