#!/usr/bin/env bash
# Installs what building and watching the show needs, if missing, builds the show alone (no
# tests, no capture tool) and runs it. Arguments go to the show (-nosound, -stereo,
# -fullscreen, -window).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" demo
"$root/scripts/build.sh" -DQF_TESTS=OFF -DQF_BENCH=OFF -DQF_CAPTURE=OFF
exec "${QF_BUILD_DIR:-$root/build}/quarterframe" "$@"
