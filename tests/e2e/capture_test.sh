#!/usr/bin/env bash
# quarterframe-capture video, audio and png: the files they make, in step and repeatable, and
# every way they can fail.
set -euo pipefail
capture="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

source "$here/stream_value.bash"
frame_count() {
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
    -of default=nw=1:nk=1 "$1"
}
# The log's closing line: "frames J samples S".
log_frames() { awk '$1 == "frames" { print $2 }' "$1"; }
log_samples() { awk '$1 == "frames" { print $4 }' "$1"; }
# Frame N of a video, decoded to RGB bytes.
frame_rgb() {
  ffmpeg -v error -i "$1" -map 0:v:0 -vf "select=eq(n\,$2)" -vsync 0 -frames:v 1 \
    -f rawvideo -pix_fmt rgb24 -
}
smallest_byte() { od -An -v -tu1 -w1 | sort -n | head -1 | tr -d ' '; }

# --- Positions 0..1 at a small size: sizes, rates, length and sound as asked ---------------
"$capture" video --size 320x240 --to-position 1 --log base.log base.mkv 2>base.err \
  || { cat base.err >&2; fail "the small capture failed"; }
[ "$(stream_value base.mkv v width)x$(stream_value base.mkv v height)" = 320x240 ] \
  || fail "the video is not 320x240"
[ "$(stream_value base.mkv v r_frame_rate)" = 70/1 ] || fail "the video is not 70 fps"
[ "$(stream_value base.mkv v codec_name)" = h264 ] || fail "the video is not H.264"
[ "$(stream_value base.mkv v pix_fmt)/$(stream_value base.mkv v profile)" = yuv420p/High ] \
  || fail "the video is not yuv420p H.264 High"
[ "$(stream_value base.mkv a codec_name)" = aac ] || fail "the sound is not AAC"
# Players pick flagged tracks: both are the default.
[ "$(ffprobe -v error -show_entries stream_disposition=default -of default=nw=1:nk=1 base.mkv | tr -d '\n')" = 11 ] \
  || fail "the MKV's tracks are not flagged default"
[ "$(ffprobe -v error -show_entries format_tags=title -of default=nw=1:nk=1 base.mkv)" = quarterframe ] \
  || fail "the MKV has no title"
# The run reports: a progress line that reaches 100%, then a summary naming the file.
grep -q "100%" base.err || fail "the progress line never reached 100%"
grep -q "wrote base.mkv: positions 0..1, 0:00.000 to" base.err || fail "the summary: $(tail -1 base.err)"
[ "$(stream_value base.mkv a sample_rate)" = 44100 ] || fail "the sound is not 44100 Hz"
[ "$(stream_value base.mkv a channels)" = 1 ] || fail "the sound is not mono"
frames="$(log_frames base.log)"
samples="$(log_samples base.log)"
# Positions 0 and 1 are 2·64 rows. With the music a row lasts speed × 2.5 / tempo seconds
# (our song: speed 3, tempo 141), 70 frames a second: 476.6 frames, to the frame.
if grep -qx 'sound module' base.log; then
  [ "$frames" -ge 475 ] && [ "$frames" -le 479 ] || fail "positions 0..1 took $frames frames"
else
  [ "$frames" -ge 510 ] && [ "$frames" -le 516 ] || fail "positions 0..1 took $frames frames"
fi
[ "$samples" = $((frames * 630)) ] || fail "the log's samples do not match its frames"
[ "$(frame_count base.mkv)" = "$frames" ] || fail "the video has $(frame_count base.mkv) frames, not $frames"
decoded=$(( $(ffmpeg -v error -i base.mkv -map 0:a -f s16le - | wc -c) / 2 ))
# AAC pads to whole 1024-sample frames: at most two more than went in.
[ "$decoded" -ge "$samples" ] && [ "$decoded" -le $((samples + 2048)) ] \
  || fail "the sound has $decoded samples, not $samples"
if grep -qx 'sound module' base.log; then
  peak="$(ffmpeg -v info -i base.mkv -map 0:a -af volumedetect -f null - 2>&1 \
    | sed -n 's/.*max_volume: \(-\?[0-9.]*\) dB.*/\1/p')"
  awk -v p="$peak" 'BEGIN { exit !(p > -60) }' || fail "the sound is silent (peak $peak dB)"
else
  echo "SKIP: the sound is not checked for silence: the capture sound device is a stand-in"
fi

# --- The same stretch twice: the same decoded frames and samples ---------------------------
"$capture" video -q --size 320x240 --to-position 1 again.mkv 2>again.err \
  || fail "the second capture failed"
[ ! -s again.err ] || fail "-q still printed: $(cat again.err)"
for map in 0:v 0:a; do
  cmp -s <(ffmpeg -v error -i base.mkv -map "$map" -f framemd5 -) \
         <(ffmpeg -v error -i again.mkv -map "$map" -f framemd5 -) \
    || fail "two captures differ in $map"
done

# --- A part start, lossless: white at its first frame, and exactly the png job's picture ----
"$capture" video --lossless --size 160x120 --from-position 3 --to-position 4 --log part.log part.mkv 2>/dev/null \
  || fail "the lossless capture failed"
[ "$(stream_value part.mkv v codec_name)" = ffv1 ] || fail "lossless .mkv is not FFV1"
[ "$(stream_value part.mkv a codec_name)" = flac ] || fail "lossless .mkv sound is not FLAC"
start="$(awk '$1 == "frame" && $8 == 1 { print $2; exit }' part.log)"
[ -n "$start" ] && [ "$start" -gt 0 ] || fail "the log names no start of part 1"
[ "$(frame_rgb part.mkv "$start" | smallest_byte)" = 255 ] \
  || fail "frame $start, the first of part 1, is not the white of a part start"
[ "$(frame_rgb part.mkv $((start - 1)) | smallest_byte)" != 255 ] \
  || fail "frame $((start - 1)), before part 1, is already white"
lossless_samples=$(( $(ffmpeg -v error -i part.mkv -map 0:a -f s16le - | wc -c) / 2 ))
[ "$lossless_samples" = "$(log_samples part.log)" ] || fail "FLAC has $lossless_samples samples"

"$capture" png --size 160x120 --from-position 3 --to-position 4 --log png.log frames 2>/dev/null \
  || fail "the png job failed"
cmp -s png.log part.log || fail "the png job's log differs from the video's"
[ "$(ls frames | wc -l)" = "$(log_frames png.log)" ] || fail "the png job wrote $(ls frames | wc -l) files"
name="$(printf 'frames/frame-%06d.png' "$start")"
cmp -s <(ffmpeg -v error -i "$name" -f rawvideo -pix_fmt rgb24 -) <(frame_rgb part.mkv "$start") \
  || fail "the lossless video frame $start differs from $name"

# --- Times: --from 0:10 --to 0:20 is 10 s, the same frames as that end of 0:00..0:20 ------
frame_hashes() {  # the picture of every frame, one hash a line
  ffmpeg -v error -i "$1" -map 0:v:0 -f framemd5 - | awk '!/^#/ { print $NF }'
}
"$capture" video -q --lossless --size 160x120 --from 0:10 --to 0:20 --log ten.log ten.mkv \
  || fail "the capture --from 0:10 --to 0:20 failed"
"$capture" video -q --lossless --size 160x120 --from 0:00 --to 0:20 twenty.mkv \
  || fail "the capture --from 0:00 --to 0:20 failed"
ten_frames="$(log_frames ten.log)"
[ "$ten_frames" -ge 699 ] && [ "$ten_frames" -le 701 ] || fail "--from 0:10 --to 0:20 made $ten_frames frames"
frame_hashes ten.mkv > ten.hashes
frame_hashes twenty.mkv | tail -n "$(wc -l < ten.hashes)" > twenty-end.hashes
[ "$(wc -l < ten.hashes)" = "$ten_frames" ] || fail "ten.mkv holds $(wc -l < ten.hashes) frames"
cmp -s ten.hashes twenty-end.hashes || fail "--from 0:10 differs from the end of --from 0:00 --to 0:20"

# --- A part: from its first frame to its last --------------------------------------------------
"$capture" video -q --lossless --size 160x120 --part 3 --log part3.log part3.mkv \
  || fail "the capture --part 3 failed"
"$capture" video -q --lossless --size 160x120 --to-position 14 --log upto.log upto.mkv \
  || fail "the capture of positions 0..14 failed"
# In the longer run, part 3 (index 2 in the log) begins at position 10 and part 4 at position 14.
first="$(awk '$1 == "frame" && $8 == 2 { print $2; exit }' upto.log)"
after="$(awk '$1 == "frame" && $8 == 3 { print $2; exit }' upto.log)"
[ -n "$first" ] && [ -n "$after" ] || fail "the longer run's log names no parts 3 and 4"
[ "$(log_frames part3.log)" = $((after - first)) ] \
  || fail "--part 3 made $(log_frames part3.log) frames, not $((after - first))"
frame_hashes upto.mkv | sed -n "$((first + 1)),${after}p" > upto-part3.hashes
cmp -s <(frame_hashes part3.mkv) upto-part3.hashes || fail "--part 3 is not part 3's frames"
awk 'NR == 2' part3.log | grep -q "^frame 0 sample 0 position 10 part 2$" \
  || fail "--part 3 does not begin at its first frame: $(awk 'NR == 2' part3.log)"

# --- MP4, stereo, 60 fps: frames dropped, sound kept ------------------------------------------
"$capture" video --size 320x240 --to-position 0 --stereo --fps 60 --log sixty.log sixty.mp4 2>/dev/null \
  || fail "the MP4 capture failed"
[ "$(stream_value sixty.mp4 v codec_name)/$(stream_value sixty.mp4 v pix_fmt)" = h264/yuv420p ] \
  || fail "the MP4's video is not yuv420p H.264"
# The index (moov) comes before the media data (mdat), so the file plays while it loads.
top_boxes() {
  python3 - "$1" <<'PY'
import struct, sys
with open(sys.argv[1], "rb") as f:
    while True:
        head = f.read(8)
        if len(head) < 8:
            break
        size, kind = struct.unpack(">I4s", head)
        if size == 1:
            size = struct.unpack(">Q", f.read(8))[0] - 8
        print(kind.decode("latin-1"))
        f.seek(size - 8, 1)
PY
}
[ "$(top_boxes sixty.mp4 | grep -E '^(moov|mdat)$' | tr '\n' ' ')" = "moov mdat " ] \
  || fail "the MP4's boxes are $(top_boxes sixty.mp4 | tr '\n' ' '): moov is not before mdat"
[ "$(stream_value sixty.mp4 v r_frame_rate)" = 60/1 ] || fail "the MP4 is not 60 fps"
[ "$(stream_value sixty.mp4 a channels)" = 2 ] || fail "the MP4 is not stereo"
source_frames=$(( $(log_samples sixty.log) / 630 ))
[ "$(log_frames sixty.log)" = $(( (source_frames * 60 + 69) / 70 )) ] || fail "60 fps frame count"
[ "$(frame_count sixty.mp4)" = "$(log_frames sixty.log)" ] || fail "the MP4 frame count"
"$capture" video --lossless --size 160x120 --to-position 0 lossless.mp4 2>lossless.err \
  || fail "the lossless MP4 capture failed"
grep -q "does not play in web browsers" lossless.err || fail "lossless .mp4: no word that browsers do not play it"
# CRF 0 is x264's lossless mode, which the High profile would refuse.
"$capture" video --crf 0 --size 160x120 --to-position 0 crf0.mp4 2>crf0.err \
  || { cat crf0.err >&2; fail "--crf 0 failed"; }
grep -q "web browsers do not play" crf0.err || fail "--crf 0: no word that browsers do not play it"
[ "$(stream_value lossless.mp4 v codec_name)/$(stream_value lossless.mp4 a codec_name)" = h264/alac ] \
  || fail "lossless .mp4 is not RGB H.264 with ALAC"

# --- The audio job: a WAV the tool writes itself -----------------------------------------------
wav_u32() { od -An -tu4 -j "$2" -N 4 --endian=little "$1" | tr -d ' '; }
wav_u16() { od -An -tu2 -j "$2" -N 2 --endian=little "$1" | tr -d ' '; }
for channels in 1 2; do
  stereo=""; [ "$channels" = 2 ] && stereo="--stereo"
  "$capture" audio $stereo --to-position 1 --log wav.log "sound$channels.wav" 2>/dev/null \
    || fail "the audio job failed"
  [ "$(head -c 4 "sound$channels.wav")" = RIFF ] || fail "sound$channels.wav is not RIFF"
  [ "$(wav_u16 "sound$channels.wav" 22)" = "$channels" ] || fail "sound$channels.wav channels"
  [ "$(wav_u32 "sound$channels.wav" 24)" = 44100 ] || fail "sound$channels.wav rate"
  [ "$(wav_u32 "sound$channels.wav" 40)" = $(( $(log_samples wav.log) * 2 * channels )) ] \
    || fail "sound$channels.wav holds the wrong number of samples"
  [ "$(log_samples wav.log)" = "$samples" ] || fail "the audio job's stretch differs from the video's"
done
ls ./*.partial-* >/dev/null 2>&1 && fail "the audio job left a temporary file"

# --- No ffmpeg on PATH ---------------------------------------------------------------------------
mkdir empty-path
set +e
PATH="$work/empty-path" "$capture" video --to-position 0 noffmpeg.mkv 2>noffmpeg.err
status=$?
set -e
[ "$status" = 1 ] || fail "no ffmpeg: exit status $status, not 1"
grep -q "apt-get install ffmpeg" noffmpeg.err || fail "no ffmpeg: no word on how to install it"
[ ! -e noffmpeg.mkv ] || fail "no ffmpeg: a file was left behind"

# --- An ffmpeg that fails or dies half-way --------------------------------------------------------
mkdir fakebin
make_fake() {
  cat > fakebin/ffmpeg <<EOF
#!/bin/sh
for a; do out="\$a"; done
out="\${out#file:}"
echo "half a video" > "\$out"
head -c 3000000 > /dev/null
$1
EOF
  chmod +x fakebin/ffmpeg
}
run_fake() {
  set +e
  PATH="$work/fakebin:/usr/bin:/bin" "$capture" video --size 320x240 broken.mkv 2>broken.err
  status=$?
  set -e
}
make_fake 'echo "av_interleaved_write_frame(): No space left on device" >&2; exit 1'
run_fake
[ "$status" = 1 ] || fail "failing ffmpeg: exit status $status, not 1"
grep -q "No space left on device" broken.err || fail "failing ffmpeg: its error was not shown"
grep -q "exit status 1" broken.err || fail "failing ffmpeg: its exit status was not shown"
[ ! -e broken.mkv ] || fail "failing ffmpeg: the partial file was left behind"
make_fake 'kill -9 $$'
run_fake
[ "$status" = 1 ] || fail "killed ffmpeg: exit status $status, not 1"
grep -q "killed by signal 9" broken.err || fail "killed ffmpeg: not reported"
[ ! -e broken.mkv ] || fail "killed ffmpeg: the partial file was left behind"

# --- Ctrl-C: 130 and no file, or with --keep-partial a file that plays ----------------------------
set -m  # background jobs keep SIGINT, as they would when started from a terminal
interrupt() {  # interrupt NAME [OPTIONS...]
  local out="$1"; shift
  "$capture" video "$@" "$out" 2>interrupt.err &
  local pid=$! waited=0
  # ffmpeg writes beside the output until the video is complete.
  until compgen -G "$out.partial-*" >/dev/null && [ -s "$(compgen -G "$out.partial-*" | head -1)" ] ||
    [ "$waited" -ge 300 ]; do sleep 0.1; waited=$((waited + 1)); done
  sleep 1
  kill -INT "$pid"
  set +e
  wait "$pid"
  status=$?
  set -e
}
interrupt cut.mkv
[ "$status" = 130 ] || fail "Ctrl-C: exit status $status, not 130"
[ ! -e cut.mkv ] || fail "Ctrl-C: the partial file was left behind"
compgen -G "cut.mkv.partial-*" >/dev/null && fail "Ctrl-C: the temporary file was left behind"
interrupt kept.mkv --keep-partial
[ "$status" = 130 ] || fail "Ctrl-C --keep-partial: exit status $status, not 130"
[ "$(frame_count kept.mkv)" -gt 0 ] || fail "Ctrl-C --keep-partial: the file does not play"

# --- Names are paths, not shell text ------------------------------------------------------------
mkdir "odd dir"
odd="it's a \"show\"; touch PWNED; \$(touch PWNED2) \`touch PWNED3\`.mkv"
(cd "odd dir" && "$capture" video --size 160x120 --to-position 0 "$odd" 2>/dev/null) \
  || fail "the odd name failed"
[ -s "odd dir/$odd" ] || fail "the odd name was not written as that file"
[ "$(find . -name 'PWNED*' | wc -l)" = 0 ] || fail "part of a file name was run"
"$capture" video --size 160x120 --to-position 0 -- "-dash.mkv" 2>/dev/null || fail "the name -dash.mkv failed"
[ -s ./-dash.mkv ] || fail "-dash.mkv was not written"
"$capture" video --size 160x120 --to-position 0 "pipe:1.mkv" >/dev/null 2>&1 || fail "the name pipe:1.mkv failed"
[ -s ./pipe:1.mkv ] || fail "pipe:1.mkv was not written as a file"

# --- Usage errors touch nothing ------------------------------------------------------------------
echo "not a video" > keep.avi
for args in "keep.avi" "--size 321x240 keep.mkv" "--from 9 --to 8 keep.mkv" "--bogus keep.mkv" \
  "--from 10:00 keep.mkv" "--to 1:75 keep.mkv" "--part 9 keep.mkv" "--crf 60 keep.mkv"; do
  set +e
  # shellcheck disable=SC2086
  "$capture" video $args 2>usage.err
  status=$?
  set -e
  [ "$status" = 2 ] || fail "'video $args': exit status $status, not 2"
  value="${args% keep.*}"
  value="${value##* }"
  case "$args" in --from*|--to*|--part*|--crf*)
    grep -q -- "$value" usage.err || fail "'video $args' does not name $value";; esac
done
[ "$(cat keep.avi)" = "not a video" ] || fail "a usage error touched keep.avi"
[ ! -e keep.mkv ] || fail "a usage error made keep.mkv"
"$capture" video --help | grep -- "--passes-per-frame" >/dev/null || fail "video --help"
"$capture" video --help | grep -A1 -- "--crf N" | grep "default" >/dev/null ||
  fail "video --help: no default --crf"

echo "capture: all checks passed"
