#!/usr/bin/env bash
# Sets up what is missing, builds with warnings as errors, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QF_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
QF_BUILD_DIR="$build" "$root/scripts/build.sh" -DQF_WERROR=ON
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
