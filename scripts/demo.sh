#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the show. Arguments go to the show
# (-nosound, -stereo).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "${QF_BUILD_DIR:-$root/build}/quarterframe" "$@"
