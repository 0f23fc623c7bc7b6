#!/usr/bin/env bash
# Sets up what is missing, builds everything with warnings as errors, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QF_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh" test
# Everything on again, whatever a show-only build (scripts/demo.sh) left in the cache.
QF_BUILD_DIR="$build" "$root/scripts/build.sh" -DQF_WERROR=ON \
  -DQF_TESTS=ON -DQF_BENCH=ON -DQF_CAPTURE=ON
if [ ! -f "$root/build-web/site/quarterframe.wasm" ] && [ "${QF_REQUIRE_WEB:-0}" != 1 ]; then
  echo "The web tests are skipped: no page in build-web/ (scripts/web.sh build makes it)"
fi
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
