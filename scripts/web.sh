#!/usr/bin/env bash
# The show for the browser. `web.sh build` makes the page in build-web/site/ (and the capture
# program for Node in build-web/node/), `web.sh serve [PORT] [--host ADDRESS]` serves that
# folder alone, and `web.sh` alone does both; `web.sh openmpt` builds only the player. Installs
# what it lacks (scripts/setup.sh web; the Debian sources of libopenmpt and zlib,
# unpacked in build-web/src, never in the repository).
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

# Debian's sources of the libraries linked into the wasm: the player, and zlib for the capture
# program's pictures.
fetch_sources() {
  local package folder missing=()
  for package in libopenmpt:libopenmpt zlib:zlib; do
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

# Earlier builds wrote the page into the build folder itself: those copies go, so that no
# older page lies beside the site folder.
remove_unsited_page() {
  local name
  for name in index.html quarterframe.js quarterframe.wasm quarterframe-sw.js \
      quarterframe-page.js quarterframe-sound.js quarterframe-page.css quarterframe-audio.js \
      quarterframe.webmanifest icon-48.png icon-192.png icon-512.png; do
    rm -f "${web:?}/$name"
  done
}

build() {
  remove_unsited_page
  install_packages
  build_openmpt
  build_native_tools "$web/tools"
  emcmake cmake -S "$root" -B "$web/cmake" -DCMAKE_BUILD_TYPE=Release \
    -DQF_TESTS=OFF -DQF_WERROR=ON -DQF_WEB_OPENMPT="$openmpt_prefix" \
    -DQF_WEB_ZLIB_SOURCE="$(source_dir zlib)" \
    -DQF_HOST_TOOLS_DIR="$QF_NATIVE_TOOLS_DIR" -DQF_WEB_OUTPUT="$web" >/dev/null
  cmake --build "$web/cmake" -j "$jobs"
  echo "Built the page: $web/site/index.html (the site folder: copy it to any static host)"
}

usage="usage: $0 [build | serve [PORT] [--host ADDRESS] | openmpt]"

# The site folder (the page's own files, nothing else of the build) on PORT, or when another
# program has it, on the next free port after it; on this machine's loopback, or on ADDRESS
# (0.0.0.0: every address, for a phone on the same network).
serve() {
  local port=8000 host=127.0.0.1
  while [ $# -gt 0 ]; do
    case "$1" in
      --host) [ $# -ge 2 ] || { echo "$0: --host wants an address" >&2; exit 2; }
              host="$2"; shift 2 ;;
      --host=*) host="${1#--host=}"; shift ;;
      *[!0-9]* | '') echo "$0: not a port: $1 ($usage)" >&2; exit 2 ;;
      *) port="$1"; shift ;;
    esac
  done
  if [ "${#port}" -gt 5 ] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
    echo "$0: not a port: $port (1 to 65535)" >&2; exit 2
  fi
  [ -f "$web/site/index.html" ] || { echo "No page yet: run $0 build" >&2; exit 1; }
  exec python3 "$root/scripts/web_serve.py" "$web/site" "$port" "$host"
}

case "${1:-both}" in
  build) build ;;
  openmpt) install_packages; build_openmpt ;;
  serve) shift; serve "$@" ;;
  both) build; serve "${@:2}" ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
