#!/usr/bin/env bash
# quarterframe-capture video for publishing: --for upload makes a 4K, 60 fps, stereo video at
# -14 LUFS with its true peak under -1 dBTP, chapters at the parts' first frames and the
# credits in its metadata; 60 fps frames are the 70 fps frames a 60 Hz screen shows; a 4K
# picture is crisp, nine columns a screen pixel and one blended row at most between two; without
# --loudness the sound is the music as mixed.
set -euo pipefail
capture="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

source "$here/stream_value.bash"
format_tag() { ffprobe -v error -show_entries "format_tags=$2" -of default=nw=1:nk=1 "$1"; }
# "START_SECONDS TITLE" per chapter.
chapters() {
  ffprobe -v error -show_chapters -of csv=p=0 "$1" | awk -F, '{ print $4, $NF }'
}
# ffmpeg's own EBU R128 meter on the file's sound: "INTEGRATED TRUE_PEAK".
levels() {
  ffmpeg -hide_banner -nostdin -i "$1" -map 0:a -af ebur128=peak=true -f null - 2>&1 |
    awk '$1 == "I:" { i = $2 } $1 == "Peak:" { p = $2 } END { print i, p }'
}
# The first frame of each part in a log ("frame J sample S position P part K"), as "K J".
log_parts() { awk '$1 == "frame" && !seen[$8]++ { print $8 + 1, $2 }' "$1"; }

# --- The upload preset on part 2 ---------------------------------------------------------------
"$capture" video --for upload --part 2 --log up.log up.mp4 2>up.err \
  || { cat up.err >&2; fail "the upload capture failed"; }
[ "$(stream_value up.mp4 v width)x$(stream_value up.mp4 v height)" = 3840x2160 ] \
  || fail "the upload is not 3840x2160"
[ "$(stream_value up.mp4 v r_frame_rate)" = 60/1 ] || fail "the upload is not 60 fps"
[ "$(stream_value up.mp4 a channels)" = 2 ] || fail "the upload is not stereo"
frames="$(awk '$1 == "frames" { print $2 }' up.log)"
samples="$(awk '$1 == "frames" { print $4 }' up.log)"
# 60 of every 70 ticks: output frame j shows tick floor(j·70/60).
[ "$frames" = $(( (samples / 630 * 60 + 69) / 70 )) ] || fail "$frames frames for $samples samples"
[ "$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
  -of default=nw=1:nk=1 up.mp4)" = "$frames" ] || fail "the upload does not have $frames frames"
[ "$(chapters up.mp4)" = "0.000000 title" ] || fail "the upload's chapters: $(chapters up.mp4)"
read -r integrated peak <<<"$(levels up.mp4)"
awk -v i="$integrated" 'BEGIN { exit !(i >= -14.5 && i <= -13.5) }' \
  || fail "the upload's loudness is $integrated LUFS"
awk -v p="$peak" 'BEGIN { exit !(p <= -1.0) }' || fail "the upload's true peak is $peak dBTP"
[ "$(format_tag up.mp4 title)" = quarterframe ] || fail "the upload has no title"
[ "$(format_tag up.mp4 artist)" = "NYRAVEL QUORT" ] || fail "the upload's artist: $(format_tag up.mp4 artist)"
[ "$(format_tag up.mp4 date)" = 2026 ] || fail "the upload has no year"
format_tag up.mp4 comment | grep -q "^made with quarterframe-capture [0-9]" \
  || fail "the upload's comment: $(format_tag up.mp4 comment)"
# The summary: what was written, how loud, and the chapters ready to paste.
grep -q "sound: -1[34]\.[0-9] LUFS integrated, true peak -[0-9.]* dBTP (gain +" up.err \
  || fail "the summary's levels: $(cat up.err)"
grep -qx "0:00 title" up.err || fail "the summary's chapters: $(cat up.err)"

# --- Chapters and credits in Matroska, across a part's start ---------------------------------
"$capture" video -q --for upload --size 640x480 --from 0:12 --to 0:16 --log cut.log cut.mkv \
  || fail "the MKV capture failed"
# Named as --part names them.
expected="$(log_parts cut.log | awk '
  BEGIN { split("cloud title inverted-box shadow-torus crossed-planes lit-torus table greetings", name) }
  { printf "%.6f %s\n", $2 / 60, name[$1] }')"
got="$(chapters cut.mkv)"
[ "$(echo "$got" | wc -l)" = 2 ] || fail "the MKV's chapters: $got"
# Matroska keeps chapter times in nanoseconds: the frame's time to the microsecond.
[ "$(echo "$got" | awk '{ printf "%.3f %s\n", $1, $2 }')" = \
  "$(echo "$expected" | awk '{ printf "%.3f %s\n", $1, $2 }')" ] \
  || fail "the MKV's chapters $got are not the parts' first frames $expected"
[ "$(format_tag cut.mkv ARTIST)" = "NYRAVEL QUORT" ] || fail "the MKV has no artist"
format_tag cut.mkv COMMENT | grep -q "^made with quarterframe-capture" || fail "the MKV has no comment"

# --- 60 fps: frame i is frame floor(i·70/60) of a 70 fps capture, for all of part 2 -----------
"$capture" video -q --lossless --size 320x240 --part 2 exact70.mkv || fail "the 70 fps capture"
"$capture" video -q --lossless --size 320x240 --part 2 --fps 60 exact60.mkv || fail "the 60 fps capture"
md5s() { ffmpeg -v error -i "$1" -map 0:v -f framemd5 - | awk '!/^#/ { print $NF }'; }
md5s exact70.mkv >70.md5
md5s exact60.mkv >60.md5
[ "$(wc -l <60.md5)" = "$frames" ] || fail "the 60 fps part 2 has $(wc -l <60.md5) frames, not $frames"
awk 'NR == FNR { seventy[NR - 1] = $0; next }
     { want = seventy[int((FNR - 1) * 70 / 60)]
       if ($0 != want) { print "frame " FNR - 1 " is not frame " int((FNR - 1) * 70 / 60); bad = 1; exit } }
     END { exit bad }' 70.md5 60.md5 || fail "the 60 fps frames do not follow the 70 fps ones"

# --- 4K: every screen pixel nine columns wide, and only the row an edge falls in blended ------
"$capture" video -q --lossless --size 3840x2160 --from 0:12 --to 0:12.1 exact4k.mkv \
  || fail "the 4K lossless capture failed"
ffmpeg -v error -i exact4k.mkv -map 0:v -f rawvideo -pix_fmt rgb24 - | python3 -c '
import sys
W, H, LEFT, PICTURE, SCREEN_W, SCREEN_H = 3840, 2160, 480, 2880, 320, 200
frames = 0
while True:
    frame = sys.stdin.buffer.read(W * H * 3)
    if len(frame) < W * H * 3:
        break
    rows = [frame[3 * (y * W + LEFT):3 * (y * W + LEFT + PICTURE)] for y in range(H)]
    for row in set(rows):
        if row != b"".join(row[27 * x:27 * x + 3] * 9 for x in range(SCREEN_W)):
            sys.exit("frame %d: a row is not nine columns a screen pixel" % frames)
    for j in range(SCREEN_H):  # screen row j covers output rows [j*10.8, (j+1)*10.8)
        inside = range(-(-j * H // SCREEN_H), (j + 1) * H // SCREEN_H)
        if any(rows[y] != rows[inside[0]] for y in inside):
            sys.exit("frame %d: the rows wholly in screen row %d differ" % (frames, j))
    frames += 1
if frames != 7:
    sys.exit("%d frames, not 7" % frames)
' || fail "the 4K picture is not crisp"

# --- The sound: as mixed without --loudness, one gain with it --------------------------------
"$capture" audio -q --stereo --part 2 plain.wav || fail "the plain audio capture failed"
"$capture" audio --stereo --part 2 --loudness -20 quiet.wav 2>quiet.err || fail "the quieter audio failed"
grep -q "sound: -2[01]\.[0-9] LUFS integrated" quiet.err || fail "the audio summary: $(cat quiet.err)"
read -r integrated peak <<<"$(levels quiet.wav)"
awk -v i="$integrated" 'BEGIN { exit !(i >= -20.3 && i <= -19.7) }' \
  || fail "the quieter sound is $integrated LUFS"
"$capture" audio --stereo --part 2 again.wav 2>again.err || fail "the audio capture failed"
cmp -s plain.wav again.wav || fail "the sound without --loudness changed between runs"
grep -q "sound: -[0-9.]* LUFS integrated, true peak -[0-9.]* dBTP$" again.err \
  || fail "the audio summary without --loudness: $(cat again.err)"
echo "publishing: ok"
