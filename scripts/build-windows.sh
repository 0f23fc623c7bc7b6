#!/usr/bin/env bash
# The show for 64-bit Windows, cross-built here with Debian's MinGW-w64 and tried under Wine.
# Installs what it lacks (scripts/setup.sh windows), builds SDL2, libopenmpt, zlib and
# GoogleTest from Debian's source packages into a cache outside the clone, keyed by their
# versions and the compiler's (built once: a few minutes on 2 cores), builds the show and its
# tests into build-windows/, and packs dist/quarterframe-windows-x86_64.zip: the program and
# the one DLL it needs (SDL2.dll; the C++ runtime, libopenmpt and zlib are linked in).
#
#   scripts/build-windows.sh          all of it
#   scripts/build-windows.sh deps     the libraries only
#   scripts/build-windows.sh prefix   where they are (or will be) installed
#
# The environment may set QF_WINDOWS_BUILD_DIR (instead of build-windows/), QF_CACHE_DIR
# (instead of ~/.cache/quarterframe), QF_NATIVE_TOOLS_DIR (a native build whose asset tools to
# run) and QF_BUILD_JOBS.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QF_WINDOWS_BUILD_DIR:-$root/build-windows}"
cache="${QF_CACHE_DIR:-$HOME/.cache/quarterframe}"
jobs="${QF_BUILD_JOBS:-$(nproc)}"
host=x86_64-w64-mingw32
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
# The Debian source packages built for Windows.
SOURCES=(libsdl2 libopenmpt zlib googletest)

source "$root/scripts/cross_build.bash"

source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }'
}

# One folder per set of versions: a new Debian upload or compiler builds a new set.
deps_prefix() {
  local key="" p
  for p in "${SOURCES[@]}"; do key+="$p=$(source_version "$p");"; done
  key+="gcc=$($host-g++-posix -dumpfullversion)"
  echo "$cache/windows-deps/$(echo "$key" | sha256sum | cut -c1-16)"
}

fetch_sources() {
  local src="$1" p
  mkdir -p "$src"
  for p in "${SOURCES[@]}"; do
    ls -d "$src/$p"-*/ "$src/${p#lib}"-*/ >/dev/null 2>&1 && continue
    (cd "$src" && apt-get source -qq "$p" >/dev/null 2>&1) || (cd "$src" && apt-get source "$p")
  done
}

source_dir() { local d; d="$(cd "$2" && ls -d "$1"-*/ | head -1)"; echo "$2/${d%/}"; }

quietly() {  # quietly LOG COMMAND...: the command's output only if it fails
  "${@:2}" >"$1" 2>&1 || { tail -40 "$1"; echo "failed: ${*:2} (log: $1)" >&2; exit 1; }
}

build_deps() {
  "$root/scripts/setup.sh" windows
  enable_sources
  prefix="$(deps_prefix)"
  [ -f "$prefix/.complete" ] && return 0
  local start=$SECONDS src="$prefix.src" out="$prefix.build"
  echo "Building SDL2, libopenmpt, zlib and GoogleTest for Windows into $prefix (once)"
  rm -rf "$prefix" "$out" && mkdir -p "$prefix" "$out"
  fetch_sources "$src"
  export QF_WINDOWS_PREFIX="$prefix"
  local cmake_common=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS=-ffp-contract=off
    -DCMAKE_CXX_FLAGS=-ffp-contract=off)

  quietly "$out/sdl2.log" cmake -S "$(source_dir libsdl2 "$src")" -B "$out/sdl2" \
    "${cmake_common[@]}" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
  quietly "$out/sdl2.log" cmake --build "$out/sdl2" -j "$jobs" --target install

  # zlib as a static library: its C files as they are (Debian's source has no MinGW makefile).
  local z c
  z="$(source_dir zlib "$src")"
  mkdir -p "$out/zlib"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    quietly "$out/zlib.log" "$host-gcc-posix" -O2 -ffp-contract=off -c "$z/$c.c" -o "$out/zlib/$c.o"
  done
  quietly "$out/zlib.log" "$host-ar" rcs "$out/zlib/libz.a" "$out"/zlib/*.o
  install -D -m644 "$out/zlib/libz.a" "$prefix/lib/libz.a"
  install -D -m644 -t "$prefix/include" "$z/zlib.h" "$z/zconf.h"

  # The player alone: no codecs (the song is plain samples), no command-line player.
  local without=() lib
  for lib in zlib mpg123 ogg vorbis vorbisfile pulseaudio portaudio portaudiocpp sdl2 sndfile flac; do
    without+=("--without-$lib")
  done
  mkdir -p "$out/openmpt"
  (cd "$out/openmpt" && quietly "$out/openmpt.log" env CXXFLAGS="-O2 -ffp-contract=off" \
    CFLAGS="-O2 -ffp-contract=off" "$(source_dir libopenmpt "$src")/configure" --host="$host" \
    CC="$host-gcc-posix" CXX="$host-g++-posix" --prefix="$prefix" --disable-shared \
    --enable-static --disable-openmpt123 --disable-examples --disable-tests \
    --disable-doxygen-doc "${without[@]}")
  quietly "$out/openmpt.log" make -C "$out/openmpt" -j "$jobs" install

  quietly "$out/gtest.log" cmake -S "$(source_dir googletest "$src")" -B "$out/gtest" \
    "${cmake_common[@]}" -DBUILD_GMOCK=ON -Dgtest_force_shared_crt=ON
  quietly "$out/gtest.log" cmake --build "$out/gtest" -j "$jobs" --target install

  rm -rf "$out" "$src"
  touch "$prefix/.complete"
  echo "Built the Windows libraries in $((SECONDS - start)) s"
}

build_show() {
  build_native_tools "$build/tools"
  export QF_WINDOWS_PREFIX="$prefix"
  cmake -S "$root" -B "$build/cmake" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_WERROR=ON -DQF_TESTS=ON -DQF_CAPTURE=OFF \
    -DQF_HOST_TOOLS_DIR="$QF_NATIVE_TOOLS_DIR" >/dev/null
  cmake --build "$build/cmake" -j "$jobs"
}

pack() {
  local stage="$build/zip/quarterframe" zip="$root/dist/quarterframe-windows-x86_64.zip"
  rm -rf "$build/zip" && mkdir -p "$stage" "$root/dist"
  cp "$build/cmake/quarterframe.exe" "$prefix/bin/SDL2.dll" "$stage/"
  $host-strip "$stage/quarterframe.exe"
  cp "$root/LICENSE" "$stage/LICENSE.txt"
  rm -f "$zip"
  (cd "$build/zip" && zip -qr9 "$zip" quarterframe)
  echo "Packed $zip ($(du -h "$zip" | cut -f1))"
}

case "${1:-all}" in
  deps) build_deps ;;
  prefix) deps_prefix ;;
  all) build_deps; build_show; pack ;;
  *) echo "usage: scripts/build-windows.sh [all|deps|prefix]" >&2; exit 2 ;;
esac
