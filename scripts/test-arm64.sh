#!/usr/bin/env bash
# The arm64 build under qemu-user against the native x86-64 build: the content dump, sampled
# frames (frame buffer, DAC and screen picture) and the golden frames must be the same bytes,
# and the unit tests must pass. Builds what it lacks (scripts/build-arm64.sh; the native
# build's capture program in build/, or in build-arm64/native when build/ has none).
#
# Left out under qemu-user, with the reason:
#   Sequences/StopSignals.*   the capture's encoder group killed and reaped across fork():
#                             qemu-user's emulated process groups lose the child's status
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${QF_BUILD_JOBS:-$(nproc)}"
QEMU_UNSUPPORTED_TESTS='^Sequences/StopSignals\.'

native="${QF_NATIVE_BUILD_DIR:-$root/build}"
if [ ! -f "$native/CMakeCache.txt" ] || ! grep -q '^QF_CAPTURE:BOOL=ON' "$native/CMakeCache.txt"; then
  native="$root/build-arm64/native"
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_TESTS=OFF \
    -DQF_CAPTURE=ON >/dev/null
fi
cmake --build "$native" -j "$jobs" --target quarterframe-capture qf_host_tools
sysroot="$(QF_NATIVE_TOOLS_DIR="$native" "$root/scripts/build-arm64.sh" | tail -1)"
arm="$root/build-arm64/cmake"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The arm64 capture program as a command of its own, for the scripts that take one.
cat >"$work/capture-arm64" <<EOF
#!/bin/sh
exec qemu-aarch64 -L "$sysroot" "$arm/quarterframe-capture" "\$@"
EOF
chmod +x "$work/capture-arm64"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
same_outputs() {  # same_outputs NAME JOB ARGS...: the job's folder from both builds, compared
  local name="$1"
  shift
  "$native/quarterframe-capture" "$@" "$work/$name-x86-64" >/dev/null
  "$work/capture-arm64" "$@" "$work/$name-arm64" >/dev/null || { fail "$name: the arm64 run"; return; }
  if diff -r "$work/$name-x86-64" "$work/$name-arm64" >"$work/$name.diff"; then
    echo "arm64 $name: the same bytes as x86-64 ($(ls "$work/$name-arm64" | wc -l) files)"
  else
    fail "$name differs from x86-64:"
    head -20 "$work/$name.diff"
  fi
}

start=$SECONDS
same_outputs content content
same_outputs frames frames --passes 1:12001:600
bash "$root/tests/e2e/golden_frames.sh" - "$work/capture-arm64" || fail "golden frames under qemu"

(cd "$arm" && ctest --output-on-failure -j "$jobs" -E "$QEMU_UNSUPPORTED_TESTS") || fail "unit tests"
echo "arm64 under qemu: $((SECONDS - start)) s"
[ "$failures" = 0 ] || { echo "arm64: $failures failed"; exit 1; }
echo "arm64: all passed"
