#!/usr/bin/env bash
# quarterframe-capture frames: usage errors, unwritable places, and what a short run writes.
set -uo pipefail
capture="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

expect_status() {
  local want="$1"; shift
  "$capture" "$@" >/dev/null 2>&1
  local got=$?
  [ "$got" -eq "$want" ] || fail "'$*' exited $got, wanted $want"
}
expect_status 0 frames --help
expect_status 2 frames
expect_status 2 frames "$out/a" --passes 5:3
expect_status 2 frames "$out/a" --passes 0:3
expect_status 2 frames "$out/a" --passes 1:3:0
expect_status 2 frames "$out/a" --clock x
expect_status 2 frames "$out/a" --clock
expect_status 2 frames "$out/a" --bogus
expect_status 2 sheet
expect_status 1 frames /proc/quarterframe-frames --passes 1:2
expect_status 1 sheet /proc/quarterframe-sheet.png

"$capture" frames "$out/run" --passes 2:12:5 || fail "frames run"
for n in 000002 000007 000012; do
  [ "$(stat -c %s "$out/run/frame-$n.bin")" -eq 64000 ] || fail "frame-$n.bin"
  [ "$(stat -c %s "$out/run/dac-$n.bin")" -eq 768 ] || fail "dac-$n.bin"
  [ -s "$out/run/screen-$n.png" ] || fail "screen-$n.png"
done
[ ! -e "$out/run/frame-000003.bin" ] || fail "pass 3 was not selected"
[ "$(wc -l < "$out/run/timeline.txt")" -eq 12 ] || fail "timeline has one line per pass"
[ "$(head -n1 "$out/run/timeline.txt")" = "1 0 0 0 0" ] || fail "first timeline line"
# Entry 255 of the DAC is never uploaded.
[ "$(tail -c 3 "$out/run/dac-000012.bin" | od -An -tu1 | tr -d ' ')" = "000" ] || fail "DAC 255"
# A clock twice as fast reaches a tick twice as far.
"$capture" frames "$out/fast" --clock 520 --passes 100:100 || fail "fast run"
tick=$(awk '$1 == 100 { print $2 }' "$out/fast/timeline.txt")
[ "$tick" -ge 190 ] && [ "$tick" -le 210 ] || fail "tick at pass 100 with K 520 is $tick"
echo "frames job: ok"
