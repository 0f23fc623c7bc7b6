#!/usr/bin/env bash
# The music as a capture writes it, measured the way people who publish it measure: FFmpeg's
# EBU R128 meter for the loudness range (sections a listener tells apart) and the true peak
# (headroom for a lossy encoder), and silence before position 48, where the show stops.
set -euo pipefail
capture="$2"
build="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

MIN_LOUDNESS_RANGE_LU=5
MAX_TRUE_PEAK_DBFS=-1
RATE=44100
END_STRETCH_FRAMES=$((RATE / 10))  # 100 ms
SILENT_AMPLITUDE=0.001             # -60 dBFS

"$capture" audio --stereo song.wav 2>capture.err ||
  { cat capture.err >&2; fail "the stereo audio capture failed"; }

# The meter's summary: "LRA: 6.7 LU", and under "True peak:" a line "Peak: -3.7 dBFS".
ffmpeg -hide_banner -nostats -i song.wav -af ebur128=peak=true -f null - 2>meter.txt ||
  { cat meter.txt >&2; fail "ffmpeg's ebur128 meter failed"; }
summary="$(sed -n '/Summary:/,$p' meter.txt)"
range="$(awk '$1 == "LRA:" { print $2 }' <<<"$summary")"
true_peak="$(awk '/True peak:/ { seen = 1 } seen && $1 == "Peak:" { print $2; exit }' <<<"$summary")"
[ -n "$range" ] && [ -n "$true_peak" ] || { echo "$summary" >&2; fail "no ebur128 summary"; }
echo "loudness range $range LU, true peak $true_peak dBFS"
awk -v r="$range" -v min="$MIN_LOUDNESS_RANGE_LU" 'BEGIN { exit !(r >= min) }' ||
  fail "loudness range $range LU: the sections do not stand apart (at least $MIN_LOUDNESS_RANGE_LU LU)"
awk -v p="$true_peak" -v max="$MAX_TRUE_PEAK_DBFS" 'BEGIN { exit !(p < max) }' ||
  fail "true peak $true_peak dBFS, not below $MAX_TRUE_PEAK_DBFS dBFS"

# The capture's sound starts with the song: position 48 begins at the same frame in both.
"$build/tests/song_positions" >positions || fail "song_positions"
end="$(awk '$1 == "position" && $2 == 48 { print $3 }' positions)"
[ -n "$end" ] || fail "the song never reaches position 48"
largest="$(sox song.wav -n trim "$((end - END_STRETCH_FRAMES))s" "${END_STRETCH_FRAMES}s" stat 2>&1 |
  awk '/Maximum amplitude/ { print $3 }')"
[ -n "$largest" ] || fail "sox measured nothing before frame $end"
echo "largest amplitude of the 100 ms before position 48: $largest"
awk -v a="$largest" -v max="$SILENT_AMPLITUDE" 'BEGIN { exit !(a < max) }' ||
  fail "the 100 ms before position 48 reach $largest of full scale: the show ends on a step"
echo "ok: song levels"
