#!/usr/bin/env bash
# The show, its capture program and its tests for 64-bit ARM Linux, cross-built into
# build-arm64/ with Debian's cross compiler, to run under qemu-user (scripts/test-arm64.sh).
# The libraries come from Debian's arm64 packages, unpacked into a sysroot in a cache outside
# the clone (one per set of package versions): apt runs there with an arm64 state of its own,
# so the machine's own packages and architectures are left as they are.
#
# The environment may set QF_ARM64_BUILD_DIR (instead of build-arm64/), QF_CACHE_DIR (instead
# of ~/.cache/quarterframe), QF_NATIVE_TOOLS_DIR (a native build whose asset tools to run) and
# QF_BUILD_JOBS. It prints the sysroot's path on its last line.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QF_ARM64_BUILD_DIR:-$root/build-arm64}"
cache="${QF_CACHE_DIR:-$HOME/.cache/quarterframe}"
jobs="${QF_BUILD_JOBS:-$(nproc)}"
# What the build links against (apt brings what they depend on).
PACKAGES=(
  libsdl2-dev libopenmpt-dev zlib1g-dev libx11-dev libebur128-dev libcli11-dev
  libgtest-dev libgmock-dev libxmp-dev libstdc++-12-dev libc6-dev
)

source "$root/scripts/cross_build.bash"
"$root/scripts/setup.sh" arm64

# apt with a state of its own: arm64 package lists, an empty dpkg status (so it fetches every
# dependency), the machine's own sources.
apt_dir="$cache/arm64-apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/cache" "$apt_dir/sources"
: >"$apt_dir/status"
sed 's/^Types: *deb$/Types: deb\nArchitectures: arm64/' /etc/apt/sources.list.d/debian.sources \
  >"$apt_dir/sources/debian.sources"
apt_options=(-o APT::Architecture=arm64 -o APT::Architectures::=arm64
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::State::status="$apt_dir/status"
  -o Dir::Cache="$apt_dir/cache" -o Dir::Cache::Archives="$apt_dir/archives"
  -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources"
  -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" -qq update
apt-get "${apt_options[@]}" -qq -y --no-install-recommends install --download-only "${PACKAGES[@]}" \
  >/dev/null
# The packages apt would install now, name_version: the sysroot they make is kept under them.
debs="$(apt-get "${apt_options[@]}" --no-install-recommends install -s "${PACKAGES[@]}" |
  awk '$1 == "Inst" { v = $3; sub(/^\(/, "", v); gsub(/:/, "%3a", v); print $2 "_" v }' | sort)"
sysroot="$cache/arm64-sysroot/$(echo "$debs" | sha256sum | cut -c1-16)"
if [ ! -f "$sysroot/.complete" ]; then
  echo "Unpacking $(echo "$debs" | wc -l) arm64 packages into $sysroot"
  rm -rf "$sysroot" && mkdir -p "$sysroot"
  for deb in $debs; do dpkg-deb -x "$(ls "$apt_dir/archives/${deb}"_*.deb)" "$sysroot"; done
  # Links to absolute paths (libz.so -> /lib/...) mean the target's root: the sysroot here.
  find "$sysroot" -type l -lname '/*' -exec sh -c \
    'for link; do ln -sfn "$0$(readlink "$link")" "$link"; done' "$sysroot" {} +
  touch "$sysroot/.complete"
fi
export QF_ARM64_SYSROOT="$sysroot"

build_native_tools "$build/tools"
cmake -S "$root" -B "$build/cmake" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_WERROR=ON -DQF_TESTS=ON -DQF_CAPTURE=ON \
  -DQF_HOST_TOOLS_DIR="$QF_NATIVE_TOOLS_DIR" >/dev/null
cmake --build "$build/cmake" -j "$jobs"
echo "$sysroot"
