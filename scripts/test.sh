#!/usr/bin/env bash
# Sets up what is missing, builds everything with warnings as errors (the page in build-web/
# too), and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QF_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh" test
# Everything on again, whatever a show-only build (scripts/demo.sh) left in the cache.
QF_BUILD_DIR="$build" "$root/scripts/build.sh" -DQF_WERROR=ON \
  -DQF_TESTS=ON -DQF_BENCH=ON -DQF_CAPTURE=ON
# The page and the Node capture program for the web tests: built when missing, brought up to
# date when a source changed, and under a second when nothing did.
"$root/scripts/web.sh" build
# With the page just built, a web test that finds none has met a fault: it fails, not skips.
export QF_REQUIRE_WEB="${QF_REQUIRE_WEB:-1}"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
