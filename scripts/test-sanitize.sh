#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer (no recovery: the first report
# fails) and runs the unit tests, which include the whole silent show on the offline platform
# (not the end-to-end and web tests: they run the real programs, which are tested unsanitized).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QF_ASAN_BUILD_DIR:-$root/build-asan}"
"$root/scripts/setup.sh"
QF_BUILD_DIR="$build" "$root/scripts/build.sh" -DQF_WERROR=ON -DQF_SANITIZE=ON -DQF_BENCH=OFF
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
ctest --output-on-failure -j "$(nproc)" -LE "e2e|web" "$@"
