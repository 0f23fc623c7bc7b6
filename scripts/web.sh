#!/usr/bin/env bash
# The show for the browser. `web.sh build` makes the page in build-web/ (and the capture program
# for Node in build-web/node/), `web.sh serve [PORT]` serves that folder on this machine, and
# `web.sh` alone does both; `web.sh openmpt` builds only the player. Installs what it lacks
# (scripts/setup.sh web; the Debian sources of libopenmpt, zlib and libpng, unpacked in
# build-web/src, never in the repository).
#
# The environment may set QF_WEB_DIR (instead of build-web/), QF_NATIVE_TOOLS_DIR (a native
# build whose asset tools to run instead of building them in build-web/tools) and
# QF_BUILD_JOBS.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
web="${QF_WEB_DIR:-$root/build-web}"
jobs="${QF_BUILD_JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # Debian's acorn, for a node not Debian's

openmpt_prefix="$web/libopenmpt-wasm"

source "$root/scripts/cross_build.bash"

install_packages() { "$root/scripts/setup.sh" web; }

# Debian's sources of the libraries linked into the wasm: the player, and zlib and libpng for
# the capture program's pictures.
fetch_sources() {
  local package folder missing=()
  for package in libopenmpt:libopenmpt zlib:zlib libpng1.6:libpng1.6; do
    folder="${package#*:}"
    ls -d "$web/src/$folder"-*/ >/dev/null 2>&1 || missing+=("${package%%:*}")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  enable_sources
  mkdir -p "$web/src"
  echo "Fetching the Debian sources of: ${missing[*]}"
  (cd "$web/src" && apt-get source -qq "${missing[@]}" >/dev/null 2>&1) ||
    (cd "$web/src" && apt-get source "${missing[@]}")
}

source_dir() { local d; d="$(cd "$web/src" && ls -d "$1"-*/ | head -1)"; echo "$web/src/${d%/}"; }

build_openmpt() {
  fetch_sources
  if [ -f "$openmpt_prefix/lib/libopenmpt.a" ]; then return 0; fi
  local src
  src="$(source_dir libopenmpt)"
  local out="$web/src/openmpt-build"
  rm -rf "$out" && mkdir -p "$out"
  echo "Building libopenmpt for WebAssembly (a few minutes)"
  local without=()
  for lib in zlib mpg123 ogg vorbis vorbisfile pulseaudio portaudio portaudiocpp sdl2 sndfile flac; do
    without+=("--without-$lib")
  done
  # Exceptions stay on: a malformed module then returns libopenmpt's load error instead of
  # aborting the whole page.
  (cd "$out" && CXXFLAGS="-O2 -fexceptions -ffp-contract=off" CFLAGS="-O2 -ffp-contract=off" \
     emconfigure "$src/configure" --host=wasm32 --prefix="$openmpt_prefix" \
       --disable-shared --enable-static --disable-openmpt123 --disable-examples \
       --disable-tests --disable-doxygen-doc "${without[@]}" >configure.log 2>&1 ||
     { tail -30 configure.log; exit 1; })
  (cd "$out" && emmake make -j "$jobs" libopenmpt.la >make.log 2>&1 || { tail -30 make.log; exit 1; })
  mkdir -p "$openmpt_prefix/lib" "$openmpt_prefix/include/libopenmpt"
  cp "$out/.libs/libopenmpt.a" "$openmpt_prefix/lib/"
  cp "$src"/libopenmpt/libopenmpt*.h "$src"/libopenmpt/libopenmpt*.hpp "$openmpt_prefix/include/libopenmpt/"
}

build() {
  install_packages
  build_openmpt
  build_native_tools "$web/tools"
  emcmake cmake -S "$root" -B "$web/cmake" -DCMAKE_BUILD_TYPE=Release \
    -DQF_TESTS=OFF -DQF_WERROR=ON -DQF_WEB_OPENMPT="$openmpt_prefix" \
    -DQF_WEB_ZLIB_SOURCE="$(source_dir zlib)" -DQF_WEB_PNG_SOURCE="$(source_dir libpng1.6)" \
    -DQF_HOST_TOOLS_DIR="$QF_NATIVE_TOOLS_DIR" -DQF_WEB_OUTPUT="$web" >/dev/null
  cmake --build "$web/cmake" -j "$jobs"
  echo "Built the page: $web/index.html"
}

# On PORT, or when another program has it, on the next free port after it.
serve() {
  local port="${1:-8000}"
  [ -f "$web/index.html" ] || { echo "No page yet: run $0 build" >&2; exit 1; }
  case "$port" in *[!0-9]* | '') echo "$0: not a port: $port" >&2; exit 2 ;; esac
  exec python3 - "$web" "$port" <<'PY'
import functools, http.server, sys
folder, wanted = sys.argv[1], int(sys.argv[2])
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
handler.extensions_map = {**handler.func.extensions_map, ".wasm": "application/wasm",
                          ".js": "text/javascript", ".webmanifest": "application/manifest+json"}
for port in range(wanted, min(wanted + 20, 65536)):
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        break
    except OSError:
        continue
else:
    sys.exit("Ports %d to %d are all taken: name a free one (web.sh serve PORT)" % (wanted, port))
taken = "" if port == wanted else " (port %d is taken)" % wanted
print("Serving the show at http://localhost:%d/%s (Ctrl+C stops)" % (port, taken), flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
}

case "${1:-both}" in
  build) build ;;
  openmpt) install_packages; build_openmpt ;;
  serve) shift; serve "$@" ;;
  both) build; serve "${2:-}" ;;
  *) echo "usage: $0 [build | serve [PORT] | openmpt]" >&2; exit 2 ;;
esac
