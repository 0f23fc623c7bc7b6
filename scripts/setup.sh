#!/usr/bin/env bash
# Installs the Debian packages a task needs, if any are missing, after saying which.
#   scripts/setup.sh demo   building and watching the show
#   scripts/setup.sh web    building the page (scripts/web.sh)
#   scripts/setup.sh cross  the cross builds: arm64 Linux under qemu-user, Windows under Wine
#   scripts/setup.sh windows the Windows build alone (scripts/build-windows.sh)
#   scripts/setup.sh test   also the tests, the capture tool, the fuzzers, the packaging and the
#                           page (the default: everything a developer needs)
set -euo pipefail

# Building the show alone (the icon painter needs zlib) and running it.
DEMO_PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-dev libopenmpt-dev zlib1g-dev
)
# The page: Emscripten, Node for it and for the capture program it makes, and dpkg-dev for
# the Debian sources of the libraries compiled into it.
WEB_PACKAGES=(
  emscripten nodejs dpkg-dev python3 libcli11-dev
)
# Everything else a developer runs: the capture tool (CLI11, ffmpeg), the unit and end-to-end
# tests (on X11, also with two monitors through Xorg's dummy driver, on weston's Wayland with
# the window decorations a desktop has, and through PulseAudio), the second S3M reader,
# sanitizers and fuzzers (clang), building and checking the package, drawing the picture of
# the layers (graphviz), and the browsers the page's tests drive (Chromium, Firefox ESR,
# WebKitGTK's WebDriver with its MiniBrowser).
TEST_PACKAGES=(
  git libcli11-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xdotool x11-utils openbox imagemagick python3
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  libebur128-dev
  weston libdecor-0-plugin-1-cairo pulseaudio pulseaudio-utils pipewire pipewire-pulse wireplumber
  dbus-daemon
  ffmpeg libxmp-dev xmp sox
  clang clang-format libclang-rt-14-dev
  dpkg-dev debhelper lintian desktop-file-utils appstream
  graphviz
  chromium firefox-esr webkit2gtk-driver
)
# The cross builds: Debian's cross compilers, qemu-user to run the arm64 programs, Wine (and
# zip) for the Windows ones, with an X server and xdotool to try the show;
# dpkg-dev for apt-get source and dpkg-deb.
ARM64_PACKAGES=(
  g++-aarch64-linux-gnu qemu-user dpkg-dev
)
WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 zip unzip dpkg-dev
  xvfb xdotool
)

task="${1:-test}"
case "$task" in
  demo) wanted=("${DEMO_PACKAGES[@]}"); why="to build and run the show" ;;
  web) wanted=("${DEMO_PACKAGES[@]}" "${WEB_PACKAGES[@]}"); why="to build the page" ;;
  test) wanted=("${DEMO_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${TEST_PACKAGES[@]}")
    why="to build, test and package it" ;;
  arm64) wanted=("${DEMO_PACKAGES[@]}" "${ARM64_PACKAGES[@]}"); why="to cross-build for arm64" ;;
  windows) wanted=("${DEMO_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}")
    why="to cross-build for Windows" ;;
  cross) wanted=("${DEMO_PACKAGES[@]}" "${ARM64_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}")
    why="to cross-build for arm64 and Windows" ;;
  *) echo "usage: scripts/setup.sh [demo|web|test|arm64|windows|cross]" >&2; exit 2 ;;
esac

missing=()
declare -A listed=()  # a package two lists name is asked for once
for p in "${wanted[@]}"; do
  [ -z "${listed[$p]:-}" ] || continue
  listed[$p]=1
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "quarterframe needs these Debian packages $why, and they are missing:"
printf '  %s\n' "${missing[@]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# What apt would fetch and unpack, in its own words: --print-uris takes no lock, so another
# apt at work on the machine does not stop the question.
plan="$(LC_ALL=C apt-get install --print-uris --no-install-recommends "${missing[@]}")"
count="$(sed -n 's/^[0-9]* upgraded, \([0-9]*\) newly installed.*/\1/p' <<<"$plan")"
download="$(sed -n 's/^Need to get \(.*\) of archives\.$/\1/p' <<<"$plan")"
disk="$(sed -n 's/^After this operation, \(.*\) of additional disk space.*/\1/p' <<<"$plan")"
echo "With what they need, that is ${count:-?} packages: ${download:-nothing} to download," \
  "${disk:-no more} of disk."
# At a terminal the question is asked once, here; elsewhere (CI) it goes ahead.
if [ -t 0 ]; then
  read -r -p "Install them with apt-get? [Y/n] " answer
  case "$answer" in
    [nN]*) echo "Nothing installed." >&2; exit 1 ;;
  esac
fi
$SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
