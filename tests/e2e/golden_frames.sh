#!/usr/bin/env bash
# Golden frames: the FrameBuffer and DAC of chosen passes in every part, from
# quarterframe-capture frames, against the committed table tests/scenes/golden_frames.txt.
# QF_UPDATE_GOLDEN=1 rewrites the table instead (scripts/update-goldens.sh does that).
set -uo pipefail
capture="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
table="$root/tests/scenes/golden_frames.txt"
passes="400:10400:1000"  # at 1 tick a pass: every part, two passes in parts 1, 6 and 7
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

"$capture" frames "$out" --passes "$passes" >/dev/null || { echo "FAIL: capture"; exit 1; }
actual="$out/golden.txt"
{
  echo "# pass partIndex sha256(frame-NNNNNN.bin + dac-NNNNNN.bin), quarterframe-capture frames --passes $passes"
  IFS=: read -r first last step <<< "$passes"
  for ((n = first; n <= last; n += step)); do
    id=$(printf %06d "$n")
    part=$(awk -v n="$n" '$1 == n { print $4 }' "$out/timeline.txt")
    hash=$(cat "$out/frame-$id.bin" "$out/dac-$id.bin" | sha256sum | cut -d' ' -f1)
    echo "$n $part $hash"
  done
} > "$actual"

if [ "${QF_UPDATE_GOLDEN:-0}" = 1 ]; then
  cp "$actual" "$table"
  echo "golden frames: rewrote $table"
  exit 0
fi
if ! diff -u "$table" "$actual"; then
  echo "FAIL: frames differ from $table (scripts/update-goldens.sh regenerates it)"
  exit 1
fi
echo "golden frames: ok"
