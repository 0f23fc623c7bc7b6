#!/usr/bin/env bash
# Makes dist/quarterframe-linux-x86_64.tar.gz: the show and the capture program that run on a
# Linux without installing anything, with SDL2, libopenmpt, libpng and libebur128 beside them
# in lib/, found through the programs' rpath ($ORIGIN/lib).
#
# It builds in a Debian bullseye root (glibc 2.31, GCC 10), so that the programs run on the
# distributions of the last five years and today's. SDL and libopenmpt are bookworm's, as the
# native build has them, compiled from Debian's source packages in the root; SDL is built the
# way SDL builds itself, opening X11, Wayland, PulseAudio and ALSA at run time, so that it uses
# the system's and needs none of them to start. glibc, libstdc++, zlib, libGL and the X
# libraries are the system's and are not carried.
#
# Needs root (a chroot) and debootstrap. The root is cached (scripts/debian-root.bash): made
# and filled once, then reused, with the libraries built once in it.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/debian-root.bash
source "$repo/scripts/debian-root.bash"
name=quarterframe-linux-x86_64
out="$repo/dist/$name.tar.gz"
jobs="${QF_BUILD_JOBS:-$(nproc)}"

# The compiler, the libraries the programs link from bullseye itself, and the headers SDL is
# built against (it opens the libraries behind them at run time).
BUILD_PACKAGES=(
  build-essential cmake pkg-config dpkg-dev file
  zlib1g-dev libpng-dev libebur128-dev
  libx11-dev libxext-dev libxcursor-dev libxi-dev libxrandr-dev libxss-dev libxinerama-dev
  libxfixes-dev libxxf86vm-dev libxkbcommon-dev libwayland-dev wayland-protocols libegl-dev
  libpulse-dev libasound2-dev libudev-dev libdbus-1-dev
)
# bookworm's sources of what the programs carry, and of the option parser (headers alone).
SOURCE_PACKAGES=(libsdl2 libopenmpt cli11)


dir="$roots_dir/bullseye-build"
[ -d "$dir" ] || copy_root bullseye bullseye-build >/dev/null
enter_root "$dir"
if [ "$(cat "$dir/.packages" 2>/dev/null)" != "${BUILD_PACKAGES[*]}" ]; then
  echo "Installing the build packages in $dir"
  echo "deb-src $(debian_mirror) bookworm main" >"$dir/etc/apt/sources.list.d/bookworm-src.list"
  in_root "$dir" apt-get update -qq
  in_root "$dir" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${BUILD_PACKAGES[@]}" >"$dir/build-packages.log" 2>&1 ||
    { tail -n 20 "$dir/build-packages.log" >&2; exit 1; }
  echo "${BUILD_PACKAGES[*]}" >"$dir/.packages"
fi

# The checkout as it is, its ignored files aside, in a fresh copy.
rm -rf "$dir/build/quarterframe"
mkdir -p "$dir/build/quarterframe"
git -C "$repo" ls-files -z --cached --others --exclude-standard |
  tar -C "$repo" --null -T - --ignore-failed-read -c 2>/dev/null | tar -C "$dir/build/quarterframe" -x

in_root "$dir" bash -euo pipefail -s "$jobs" "$name" "${SOURCE_PACKAGES[@]}" \
  >"$dir/build/build.log" 2>&1 <<'IN_ROOT' || { tail -n 40 "$dir/build/build.log" >&2; exit 1; }
jobs="$1" name="$2"
shift 2
deps=/opt/quarterframe-deps
mkdir -p /build/src && cd /build/src
for package in "$@"; do
  ls -d "$package"-*/ >/dev/null 2>&1 || apt-get source -qq "$package"
done
source_of() { echo "/build/src/$(cd /build/src && ls -d "$1"-*/ | head -1)"; }

if [ ! -f "$deps/lib/libSDL2-2.0.so.0" ]; then
  rm -rf /build/sdl && mkdir /build/sdl && cd /build/sdl
  "$(source_of libsdl2)/configure" --prefix="$deps" --disable-static --disable-rpath \
    --disable-video-kmsdrm --disable-pipewire --disable-jack --disable-sndio --disable-esd \
    --disable-arts --disable-nas --disable-libsamplerate
  make -j "$jobs" && make install
fi
if [ ! -f "$deps/lib/libopenmpt.so.0" ]; then
  without=()
  for lib in zlib mpg123 ogg vorbis vorbisfile pulseaudio portaudio portaudiocpp sdl2 sndfile flac
  do without+=("--without-$lib"); done
  rm -rf /build/openmpt && mkdir /build/openmpt && cd /build/openmpt
  "$(source_of libopenmpt)/configure" --prefix="$deps" --disable-static --disable-openmpt123 \
    --disable-examples --disable-tests --disable-doxygen-doc "${without[@]}"
  make -j "$jobs" && make install
fi
if [ ! -d "$deps/include/CLI" ]; then
  cmake -S "$(source_of cli11)" -B /build/cli11 -DCMAKE_INSTALL_PREFIX="$deps" \
    -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF
  cmake --install /build/cli11
fi

cd /build
export PKG_CONFIG_PATH="$deps/lib/pkgconfig"
cmake -S quarterframe -B out -DCMAKE_BUILD_TYPE=Release -DQF_TESTS=OFF -DQF_BENCH=OFF \
  -DQF_CAPTURE=ON -DCMAKE_PREFIX_PATH="$deps" -DCMAKE_BUILD_WITH_INSTALL_RPATH=ON \
  -DCMAKE_INSTALL_RPATH='$ORIGIN/lib'
cmake --build out -j "$jobs" --target quarterframe quarterframe-capture

rm -rf stage && mkdir -p "stage/$name/lib" "stage/$name/licences"
cp out/quarterframe out/quarterframe-capture "stage/$name/"
for lib in "$deps"/lib/libSDL2-2.0.so.0 "$deps"/lib/libopenmpt.so.0 \
    /usr/lib/x86_64-linux-gnu/libpng16.so.16 /usr/lib/x86_64-linux-gnu/libebur128.so.1; do
  cp -L "$lib" "stage/$name/lib/"
done
strip --strip-unneeded "stage/$name"/quarterframe* "stage/$name"/lib/*
cp quarterframe/LICENSE quarterframe/README.md "stage/$name/"
cp "$(source_of libsdl2)/debian/copyright" "stage/$name/licences/SDL2"
cp "$(source_of libopenmpt)/debian/copyright" "stage/$name/licences/libopenmpt"
cp /usr/share/doc/libpng16-16/copyright "stage/$name/licences/libpng"
cp /usr/share/doc/libebur128-1/copyright "stage/$name/licences/libebur128"
IN_ROOT

stage="$dir/build/stage"
# Everything a program or a carried library needs is carried, or is one of the system's own.
system='^(libc|libm|libdl|libpthread|librt|libgcc_s|libstdc\+\+|libz|libX11)\.so|^ld-linux'
missing="$(cd "$stage/$name" && for file in quarterframe quarterframe-capture lib/*; do
  objdump -p "$file" | awk '$1 == "NEEDED" { print $2 }'
done | sort -u | while read -r needed; do
  [ -e "$stage/$name/lib/$needed" ] || [[ "$needed" =~ $system ]] || echo "$needed"
done)"
[ -z "$missing" ] || { echo "$0: neither carried nor the system's: $missing" >&2; exit 1; }

mkdir -p "$repo/dist"
epoch="$(git -C "$repo" log -1 --format=%ct)"
tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" -c "$name" |
  gzip -n -9 >"$out.partial"
mv "$out.partial" "$out"
echo "Built $out ($(du -h "$out" | cut -f1))"
