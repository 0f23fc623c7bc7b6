#!/usr/bin/env bash
# Regenerates what the pictures are checked against: the golden frame table
# (tests/scenes/golden_frames.txt) and the contact sheet in the README (docs/contact-sheet.png).
# Review the diff like code: a changed hash is a changed picture.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QF_BUILD_DIR:-$root/build}"
QF_BUILD_DIR="$build" "$root/scripts/build.sh"
QF_UPDATE_GOLDEN=1 bash "$root/tests/e2e/golden_frames.sh" "$build/quarterframe" \
  "$build/quarterframe-capture" "$build"
mkdir -p "$root/docs"
"$build/quarterframe-capture" sheet "$root/docs/contact-sheet.png"
echo "contact sheet: docs/contact-sheet.png"
