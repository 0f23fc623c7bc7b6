#!/usr/bin/env bash
# The capture program compiled to WebAssembly for Node writes the same files as the native
# one, byte for byte: the content dump, frames of every part, the contact sheet, the music of
# the first part, and the same usage error.
# Arguments: the native quarterframe-capture, the Node build's quarterframe-capture.js.
# Without a web build (scripts/web.sh build) the test is skipped, unless QF_REQUIRE_WEB=1.
set -euo pipefail
native="$1"
web="$2"
SKIP=77
if [ ! -f "$web" ] || ! command -v node >/dev/null; then
  echo "no web build at $web (scripts/web.sh build)" >&2
  [ "${QF_REQUIRE_WEB:-0}" = 1 ] && exit 1
  exit "$SKIP"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

node "$web" content "$work/web-content" >/dev/null || fail "node content failed"
"$native" content "$work/native-content" >/dev/null || fail "native content failed"
diff -r "$work/native-content" "$work/web-content" || fail "the content dumps differ"

# Every 97th pass of the whole silent show, through the last part's first pass.
passes=1:12289:97
node "$web" frames "$work/web-frames" --clock 260 --passes "$passes" >/dev/null ||
  fail "node frames failed"
"$native" frames "$work/native-frames" --clock 260 --passes "$passes" >/dev/null ||
  fail "native frames failed"
diff -r "$work/native-frames" "$work/web-frames" || fail "the frames differ"
[ "$(awk 'END { print $4 }' "$work/web-frames/timeline.txt")" = 8 ] ||
  fail "the frames do not reach the show's end"

# The contact sheet: one screen of each part, scaled and written as one PNG.
node "$web" sheet "$work/web-sheet.png" >/dev/null 2>&1 || fail "node sheet failed"
"$native" sheet "$work/native-sheet.png" >/dev/null 2>&1 || fail "native sheet failed"
cmp "$work/native-sheet.png" "$work/web-sheet.png" || fail "the contact sheets differ"

# The same music: libopenmpt in wasm mixes the same samples (positions 0..4), into a file
# with the same permissions.
node "$web" audio "$work/web.wav" --to 4 2>/dev/null || fail "node audio failed"
"$native" audio "$work/native.wav" --to 4 2>/dev/null || fail "native audio failed"
cmp "$work/native.wav" "$work/web.wav" || fail "the music differs"
[ "$(stat -c %a "$work/web.wav")" = "$(stat -c %a "$work/native.wav")" ] ||
  fail "the WAV file's mode is $(stat -c %a "$work/web.wav"), native $(stat -c %a "$work/native.wav")"

# The same options: a pass range the job refuses is refused alike.
set +e
node "$web" frames "$work/bad" --passes 0:12289:97 >"$work/web.out" 2>"$work/web.err"
web_status=$?
"$native" frames "$work/bad" --passes 0:12289:97 >"$work/native.out" 2>"$work/native.err"
native_status=$?
set -e
[ "$web_status" = "$native_status" ] || fail "exit status $web_status, native $native_status"
cmp -s "$work/web.err" "$work/native.err" || fail "the usage errors differ"
echo "node capture: content and $(ls "$work/web-frames" | wc -l) frame files the same"
