#!/usr/bin/env bash
# What a capture must never do to what the user had, tried as a hostile user would: stretches
# with no frame, folder outputs interrupted or failing, a log inside a folder output, encoders
# that succeed without a video, stop signals in quick succession, an encoder's escaped
# grandchild, write-protected outputs, runs racing into one folder, a standard output that
# cannot be written and no descriptors left. Each case is one line of a table where it can be.
# $1 quarterframe, $2 quarterframe-capture, $3 the build directory (unused).
# After a pipe, grep and not grep -q: under pipefail a writer that grep -q cuts short fails it.
set -uo pipefail
set -m  # background jobs keep SIGINT, as they would when started from a terminal
show="$(realpath "$1")"
capture="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
escaped=""
cleanup() {
  [ -n "$escaped" ] && kill -KILL $escaped 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
source "$here/output_checks.bash"
# A folder's names and contents, to tell it is byte for byte as it was.
folder_sum() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha1sum); }
# Gives a folder of older frames (32x24, the first position): the png job's own names, and a
# file of the user's.
old_frames() {
  rm -rf "$1"
  "$capture" png --size 32x24 --to-position 0 -q "$1" || fail "the png job made no frames to keep"
  echo "$PRECIOUS" >"$1/notes.txt"
  folder_sum "$1" >"$1.sum"
}
# (cmp stops at the first difference: what sha1sum still writes then goes nowhere.)
folder_kept() { cmp -s <(folder_sum "$1" 2>/dev/null) "$1.sum"; }

echo "--- a stretch with no frame: exit 2 naming the show's end, the old output untouched"
old_frames empty-png
old_frames empty-frames
echo "$PRECIOUS" >keep.wav
echo "$PRECIOUS" >keep.mp4
while IFS='|' read -r what output args; do
  # shellcheck disable=SC2086
  run_job 2 "holds no (frame|pass)|past the show's end" "$capture" $args "$output"
  case "$output" in
  *.wav | *.mp4) kept "$output" || fail "$what: the old output was changed" ;;
  *) folder_kept "$output" || fail "$what: the old folder was changed" ;;
  esac
  no_temporaries . "$what"
done <<'EOF'
audio --to 0|keep.wav|audio --to 0
audio between the last frame and the song's end|keep.wav|audio --from 2:43.3
video past the last frame|keep.mp4|video --size 64x48 --from 163.3
png past the last frame|empty-png|png --size 32x24 --from 2:43.3
png, positions after the time|empty-png|png --size 32x24 --from-position 10 --to 0:05
frames past the show's last pass|empty-frames|frames --passes 20000:20001
EOF
echo "--- usage errors that say what was wanted: exit 2, nothing written"
while IFS='|' read -r message output args; do
  # shellcheck disable=SC2086
  run_job 2 "$message" "$capture" $args "$output"
  [ ! -e "$output" ] || fail "$args $output: refused, yet $output was made"
  case "$message" in *"show's end"*)
    grep -q "past" job.err && fail "$args: a time not past the end called past it: $(cat job.err)" ;;
  esac
done <<'CASES'
the audio file must end in \.wav|x.mp3|audio --to 0.1
the sheet file must end in \.png|x.jpg|sheet
bad value '0' for --fps \(N from 1 to 70\)|fps-png|png --fps 0
--from 2:43.213 holds no frame: the first tick from it is the show's end \(2:43.214\)|x.wav|audio --from 2:43.213
--from 2:43.214 is the show's end \(2:43.214\)|x.wav|audio --from 2:43.214
--size, --crf before --for upload would be replaced|x.mp4|video --crf 30 --size 640x480 --for upload
--stereo before --for archive would be replaced|x.mkv|video --stereo --for archive --crf 30
CASES
# Every job takes -q: errors only.
while IFS='|' read -r output args; do
  # shellcheck disable=SC2086
  run_job 0 "" "$capture" $args -q "$output"
  [ ! -s job.err ] || fail "$args -q: printed $(head -c 300 job.err)"
done <<'CASES'
quiet-content|content
quiet-frames|frames --passes 1:2
quiet.png|sheet
CASES

# A stretch shorter than the loudness meter's first block is unmeasured, not silent.
run_job 0 "" "$capture" audio --to 0.1 short.wav
if grep -q "sound:" job.err; then
  grep -q "no integrated loudness (under 0.4 s), true peak -[0-9.]* dBTP" job.err ||
    fail "a 0.1 s stretch's levels: $(grep sound: job.err)"
fi

echo "--- names with terminal escape codes: shown escaped, in the summary and in errors"
esc=$(printf '\033')
while IFS='|' read -r want name; do
  name=$(printf "$name")
  run_job "$want" "" "$capture" audio --to 0.1 "$name"
  grep -q "$esc" job.err && fail "audio into '$name': an escape code printed raw: $(cat -v job.err)"
  grep -qF '\x1b[31m' job.err || fail "audio into '$name': the name not shown escaped: $(cat -v job.err)"
  rm -f "$name"
done <<'CASES'
0|red\033[31m.wav
1|no-folder\033[31m/x.wav
CASES

# The end the summary prints is the end the errors name.
"$capture" audio whole.wav 2>job.err >/dev/null
summary_end=$(sed -n 's/.*wrote whole.wav: 0:00.000 to \([0-9:.]*\) .*/\1/p' job.err)
"$capture" audio --from 2:43.3 x.wav 2>job.err
error_end=$(sed -n "s/.*past the show's end (\([0-9:.]*\)).*/\1/p" job.err)
[ -n "$summary_end" ] && [ "$summary_end" = "$error_end" ] ||
  fail "the summary ends the show at '$summary_end', the error at '$error_end'"
# The last frame itself is a stretch of one frame.
run_job 0 "" "$capture" audio -q --from 2:43.2 last.wav
[ "$(stat -c %s last.wav)" = $((44 + 630 * 2)) ] || fail "the last frame's sound is not one tick"

echo "--- a png run interrupted or failing over older frames: the folder as it was"
for signal in INT TERM HUP; do
  old_frames sig-png
  "$capture" png --size 40x30 sig-png 2>/dev/null &  # other pictures than the older frames
  pid=$!
  sleep 1.5
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  [ "$status" = $((128 + $(kill -l "$signal"))) ] || fail "png, SIG$signal: exit status $status"
  folder_kept sig-png || fail "png, SIG$signal: the older frames were changed"
  no_temporaries . "png, SIG$signal"
done
# With --keep-partial, the frames made so far are moved into place over the older ones.
old_frames partial-png
"$capture" png --size 40x30 --keep-partial partial-png 2>/dev/null &
pid=$!
sleep 1.5
kill -INT "$pid"
wait "$pid"
status=$?
[ "$status" = 130 ] || fail "png --keep-partial, SIGINT: exit status $status"
! folder_kept partial-png && [ -s partial-png/frame-000000.png ] ||
  fail "png --keep-partial, SIGINT: the frames made were not kept"
kept partial-png/notes.txt || fail "png --keep-partial, SIGINT: the user's file was changed"
no_temporaries . "png --keep-partial"
old_frames limited-png
run_job 1 "File too large" bash -c "ulimit -f 8 && exec \"$capture\" png --size 320x240 --to-position 0 limited-png"
folder_kept limited-png || fail "png under a file-size limit: the older frames were changed"
old_frames limited-frames
run_job 1 "File too large" bash -c "ulimit -f 32 && exec \"$capture\" frames --passes 1:3 limited-frames"
folder_kept limited-frames || fail "frames under a file-size limit: the older files were changed"
no_temporaries . "a file-size limit"
# A complete run leaves exactly its own set, and the user's file.
old_frames whole-png
run_job 0 "" "$capture" png --size 32x24 --to-position 1 -q --log whole.log whole-png
made=$(awk '$1 == "frames" { print $2 }' whole.log)
[ "$(ls whole-png | grep -c '^frame-')" = "$made" ] && [ -e "whole-png/frame-$(printf %06d $((made - 1))).png" ] ||
  fail "a complete png run did not leave exactly its $made frames"
kept whole-png/notes.txt || fail "a complete png run touched the user's file"

echo "--- a folder output whose place is taken by a directory: exit 1, the older files whole"
# The name that cannot be replaced comes after others that can: none of them may move in. The
# content job writes the same bytes again, so the files' inodes tell what was moved.
inodes() { (cd "$1" && find . -type f -printf '%P %i\n' | sort); }
while IFS='|' read -r what output blocked args; do
  rm -rf "$output"
  # shellcheck disable=SC2086
  "$capture" $args "$output" 2>/dev/null || fail "$what: no older files to keep"
  rm -f "$output/$blocked"
  mkdir "$output/$blocked"
  inodes "$output" >"$output.inodes"
  # shellcheck disable=SC2086
  run_job 1 "is a directory; the folder is as it was" "$capture" $args "$output"
  moved=$(inodes "$output" | diff - "$output.inodes" | grep '^[<>]' | head -4)
  [ -z "$moved" ] || fail "$what: files were replaced: $moved"
  no_temporaries . "$what"
done <<'EOF'
png, frame 10 a directory|taken-png|frame-000010.png|png --size 32x24 --to 0.3
content, a table a directory|taken-content|sin-table.bin|content
EOF

echo "--- a log that cannot be written: exit 1, the old output kept"
if [ -w /dev/full ]; then
  old_frames full-log-png
  echo "$PRECIOUS" >full-log.wav
  echo "$PRECIOUS" >full-log.mkv
  while IFS='|' read -r output args; do
    # shellcheck disable=SC2086
    run_job 1 "cannot write the log /dev/full" "$capture" $args --log /dev/full "$output"
    case "$output" in
    *-png) folder_kept "$output" || fail "$args --log /dev/full: the older frames were changed" ;;
    *) kept "$output" || fail "$args --log /dev/full: the old $output was replaced" ;;
    esac
    no_temporaries . "$args --log /dev/full"
  done <<'EOF'
full-log.wav|audio --to 2
full-log.mkv|video --size 64x48 --to 1
full-log-png|png --size 40x30 --to 0.5
EOF
fi

echo "--- files of a job's naming that no capture wrote: refused, exit 1, the folder as it was"
# Another program's numbered frames (ffmpeg's -f image2 names them so too) are neither
# overwritten nor taken away as an older run's.
while IFS='|' read -r what names job; do
  rm -rf foreign
  mkdir foreign
  for i in $(seq 0 29); do echo "$PRECIOUS $i" >"foreign/$(printf "$names" "$i")"; done
  folder_sum foreign >foreign.sum
  run_job 1 "no capture wrote" "$capture" $job foreign
  folder_kept foreign || fail "$what: another program's files were changed: $(ls -A foreign | head -5)"
  no_temporaries . "$what"
done <<'CASES'
png over frame-%06d.png|frame-%06d.png|png --size 32x24 --from 10 --to 10.1 -q
frames over dac-%06d.bin|dac-%06d.bin|frames --passes 1:3
CASES
# One foreign frame among a capture's own is enough.
old_frames mixed-png
echo "$PRECIOUS" >mixed-png/frame-009999.png
folder_sum mixed-png >mixed-png.sum
run_job 1 "frame-009999.png of this job's naming" "$capture" png --size 32x24 --to-position 0 mixed-png
folder_kept mixed-png || fail "a folder with one foreign frame was changed"
# The frames an interrupted run kept are its own: a later run replaces them.
run_job 0 "" "$capture" png --size 32x24 --to-position 0 -q --log partial.log partial-png
made=$(awk '$1 == "frames" { print $2 }' partial.log)
[ "$(ls partial-png | grep -c '^frame-')" = "$made" ] ||
  fail "a run over kept partial frames did not leave its $made frames: $(ls partial-png | wc -l) files"

echo "--- a log inside a folder output: refused, exit 2"
old_frames log-png
for log in log-png/frame-000003.png log-png/run.log ./log-png/new/run.log; do
  run_job 2 "inside the output directory" "$capture" png --size 32x24 --to-position 0 --log "$log" log-png
done
ln -sfn log-png log-link
run_job 2 "inside the output directory" "$capture" png --size 32x24 --to-position 0 --log log-link/x.log log-png
folder_kept log-png || fail "a refused log changed the folder"

echo "--- an encoder that succeeds without a whole video: exit 1, the old file kept"
make_fake writes-nothing 'cat >/dev/null; cat <&3 >/dev/null; exit 0'
make_fake writes-no-header 'cat >/dev/null; cat <&3 >/dev/null; echo "not a video" >"$out"; exit 0'
# The start of a real video of the same stretch, as a full disk or a wrapper may leave it.
for ext in mkv mp4; do
  run_job 0 "" "$capture" video -q --size 64x48 --to-position 0 "real.$ext"
done
make_fake writes-start 'cat >/dev/null; cat <&3 >/dev/null
case "$out" in *.mkv*) real=real.mkv ;; *) real=real.mp4 ;; esac
head -c 5000 "'"$work"'/$real" >"$out"; exit 0'
while IFS='|' read -r fake message; do
  for ext in mkv mp4; do
    echo "$PRECIOUS" >"silent.$ext"
    run_job 1 "${message//EXT/$ext}" with_fake "$fake" "$capture" video --size 64x48 --to-position 0 "silent.$ext"
    kept "silent.$ext" || fail "$fake, .$ext: the old file was changed"
    no_temporaries . "$fake"
  done
done <<'EOF'
writes-nothing|wrote no EXT video
writes-no-header|wrote no EXT video
writes-start|wrote an incomplete video \(5000 bytes: 
EOF

echo "--- two stop signals in quick succession: ended, nothing half made left"
# twice FIRST SECOND GAP STARTED CMD...: runs CMD; once a file matching STARTED is there and
# half a second more has passed, sends FIRST, and SECOND GAP seconds later. Sets status.
twice() {
  local first=$1 second=$2 gap=$3 started=$4
  shift 4
  "$@" 2>/dev/null &
  local pid=$!
  for _ in $(seq 200); do compgen -G "$started" >/dev/null && break; sleep 0.05; done
  sleep 0.5
  kill -"$first" "$pid"
  sleep "$gap"
  kill -"$second" "$pid" 2>/dev/null
  wait "$pid"
  status=$?
}
for gap in 0 0.003 0.03 0.3; do
  echo "$PRECIOUS" >twice.mkv
  twice INT INT "$gap" 'twice.mkv.partial-*' "$capture" video --size 160x120 twice.mkv
  what="video, two SIGINTs $gap s apart"
  [ "$status" = 130 ] || fail "$what: exit status $status"
  kept twice.mkv || fail "$what: the old file was changed"
  no_temporaries . "$what"
  old_frames twice-png
  twice INT TERM "$gap" 'twice-png/.*/frame-*' "$capture" png --size 64x48 twice-png
  what="png, SIGINT then SIGTERM $gap s apart"
  [ "$status" = 130 ] || [ "$status" = 143 ] || fail "$what: exit status $status"
  folder_kept twice-png || fail "$what: the older frames were changed"
  no_temporaries . "$what"
done
# With --keep-partial, the second signal keeps what the first was keeping.
for gap in 0.01 0.3; do
  echo "$PRECIOUS" >twice-kept.mkv
  twice INT INT "$gap" 'twice-kept.mkv.partial-*' "$capture" video --size 160x120 --keep-partial twice-kept.mkv
  what="video --keep-partial, two SIGINTs $gap s apart"
  [ "$status" = 130 ] || fail "$what: exit status $status"
  frames=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 twice-kept.mkv 2>&1)
  [ "${frames:-0}" -gt 0 ] 2>/dev/null || fail "$what: no partial video kept (ffprobe: $frames)"
  no_temporaries . "$what"
  old_frames twice-kept-png
  twice INT INT "$gap" 'twice-kept-png/.*/frame-*' "$capture" png --size 64x48 --keep-partial twice-kept-png
  what="png --keep-partial, two SIGINTs $gap s apart"
  [ "$status" = 130 ] || fail "$what: exit status $status"
  ! folder_kept twice-kept-png && [ -s twice-kept-png/frame-000000.png ] || fail "$what: the frames made were not kept"
  no_temporaries . "$what"
done
sleep 0.5
# Only this test's encoders: another capture on the machine (a second run of the suite) may
# be writing a twice.mkv of its own.
left=""
for pid in $(pgrep -x ffmpeg); do
  [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$(pwd -P)" ] && grep -q 'twice[.]mkv' "/proc/$pid/cmdline" 2>/dev/null &&
    left+=" $pid"
done
[ -z "$left" ] || fail "an encoder outlived its capture:$left"

echo "--- an encoder's escaped grandchild holding its error stream: the capture ends at once"
make_fake escapes 'setsid sleep 40 </dev/null >/dev/null 3</dev/null &
echo $! >"'"$work"'/escaped.pid"
echo "half a video" > "$out"; trap "" TERM; cat >/dev/null; cat <&3 >/dev/null; while :; do sleep 1; done'
rm -f escaped.pid
PATH="$work/fake-escapes:/usr/bin:/bin" "$capture" video --size 160x120 --to-position 0 esc.mkv 2>/dev/null &
pid=$!
for _ in $(seq 200); do [ -s escaped.pid ] && break; sleep 0.05; done
escaped=$(cat escaped.pid 2>/dev/null)
sleep 1
kill -TERM "$pid"
signalled=$(date +%s%N)
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
took=$((($(date +%s%N) - signalled) / 1000000))
kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
wait "$pid"
status=$?
[ "$status" = 143 ] || fail "an escaped grandchild: exit status $status, expected 143"
[ "$took" -le 2000 ] || fail "an escaped grandchild: the capture ended $took ms after SIGTERM"
no_temporaries . "an escaped grandchild"

# One that exits 0 having written nothing: the failure is said once the encoder has gone, not
# when the grandchild lets the error stream go (40 s later).
make_fake escapes-quietly 'setsid sleep 40 </dev/null >/dev/null 3</dev/null &
echo $! >"'"$work"'/escaped.pid"
cat >/dev/null; cat <&3 >/dev/null; exit 0'
rm -f escaped.pid
started=$(date +%s%N)
run_job 1 "wrote no mkv video" with_fake escapes-quietly "$capture" video --size 64x48 --to-position 0 quiet-esc.mkv
took=$((($(date +%s%N) - started) / 1000000))
escaped+=" $(cat escaped.pid 2>/dev/null)"
[ "$took" -le 20000 ] || fail "an escaped grandchild of an encoder that exits 0: the failure came after $took ms"
no_temporaries . "an escaped grandchild of an encoder that exits 0"

echo "--- what killed runs left: the next run into the same output takes it away, in one line"
set +m
"$capture" png --size 64x48 killed-png 2>/dev/null &
pid=$!
for _ in $(seq 200); do compgen -G 'killed-png/.staging.partial-*/frame-*' >/dev/null && break; sleep 0.05; done
kill -KILL "$pid"
"$capture" video --size 64x48 killed.mp4 2>/dev/null &
pid2=$!
for _ in $(seq 200); do compgen -G 'killed.mp4.partial-*' >/dev/null && break; sleep 0.05; done
kill -KILL "$pid2"
wait "$pid" "$pid2" 2>/dev/null
# Only the three standard descriptors open (whatever the test runner left open), and one more.
# shellcheck disable=SC2016
bash -c 'for fd in /proc/$$/fd/*; do n=${fd##*/}; [ "$n" -gt 2 ] && eval "exec $n>&-"; done
ulimit -n 4 && exec "$0" png --size 32x24 --to 0.1 few-fds' "$capture" >/dev/null 2>&1
set -m
while IFS='|' read -r left output args; do
  compgen -G "$left" >/dev/null || fail "no leftover $left to sweep (the case tries nothing)"
  # shellcheck disable=SC2086
  run_job 0 "removed what an earlier run left: $left" "$capture" $args "$output"
done <<'EOF'
killed-png/.staging.partial-*|killed-png|png --size 32x24 --to 0.1
killed.mp4.partial-*|killed.mp4|video --size 64x48 --to 0.1
few-fds/.staging.partial-*|few-fds|png --size 32x24 --to 0.1
EOF
no_temporaries . "after runs into what killed runs left"
# A run still writing holds its temporary: a second run into the same file leaves it be.
"$capture" video --size 160x120 --to 20 -q busy.mkv 2>busy.err &
pid=$!
for _ in $(seq 200); do compgen -G 'busy.mkv.partial-*' >/dev/null && break; sleep 0.05; done
run_job 0 "" "$capture" video --size 64x48 --to 0.1 busy.mkv
grep -q "removed what" job.err && fail "a second run took away a running capture's file: $(cat job.err)"
wait "$pid" || fail "the first run into busy.mkv failed: $(cat busy.err)"

echo "--- a write-protected output in a writable folder: refused as cp refuses it"
mkdir -p guarded
for f in guarded.wav guarded.mkv; do
  echo "$PRECIOUS" >"guarded/$f"
  chmod 0444 "guarded/$f"
done
as_user=()
if [ "$(id -u)" = 0 ]; then
  chown -R nobody guarded
  chmod 0755 "$work"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
run_job 1 "guarded.wav: Permission denied" "${as_user[@]}" "$capture" audio --to-position 0 guarded/guarded.wav
run_job 1 "guarded.mkv: Permission denied" "${as_user[@]}" "$capture" video --size 64x48 --to-position 0 guarded/guarded.mkv
for f in guarded.wav guarded.mkv; do kept "guarded/$f" || fail "a write-protected $f was changed"; done
# The same rule for a frame in a folder output.
old_frames guarded-png
chmod 0444 guarded-png/frame-000003.png
[ "$(id -u)" = 0 ] && chown -R nobody guarded-png
run_job 1 "frame-000003.png: Permission denied" "${as_user[@]}" "$capture" png --size 40x30 --to-position 0 guarded-png
folder_kept guarded-png || fail "a folder with a write-protected frame was changed"
no_temporaries guarded-png "a write-protected frame"
no_temporaries guarded "a write-protected output"
if [ "$(id -u)" = 0 ]; then
  run_job 0 "" "$capture" audio -q --to-position 0 guarded/guarded.wav  # root may, as with cp
fi

echo "--- eight png runs into one folder at once: one complete set, the others refused"
mkdir -p race
pids=()
for k in $(seq 0 7); do
  "$capture" png --size 32x24 --to-position "$k" -q --log "race-$k.log" race 2>"race-$k.err" &
  pids+=($!)
done
complete=()
for k in $(seq 0 7); do
  wait "${pids[$k]}"
  case $? in
  0) complete+=("$(awk '$1 == "frames" { print $2 }' "race-$k.log")") ;;
  1) grep -q "is being written by another capture" "race-$k.err" || fail "race run $k: $(cat "race-$k.err")" ;;
  *) fail "race run $k: exit status $? ($(cat "race-$k.err"))" ;;
  esac
done
count=$(ls race | grep -c '^frame-')
last=$(ls race | grep '^frame-' | sort | tail -1 | tr -dc 0-9 | sed 's/^0*//')
[ "${#complete[@]}" -ge 1 ] || fail "no png run of the eight completed"
[ "$count" = "$((${last:-0} + 1))" ] || fail "the raced folder has holes: $count frames, the last $last"
printf '%s\n' "${complete[@]}" | grep -qx "$count" ||
  fail "the raced folder's $count frames are no complete run's (${complete[*]})"
no_temporaries . "the race"

echo "--- standard output that cannot be written: exit 1 with a word, in both programs"
if [ -w /dev/full ]; then
  while read -r what; do
    # shellcheck disable=SC2086
    $what >/dev/full 2>job.err
    status=$?
    [ "$status" = 1 ] && [ -s job.err ] || fail "$what >/dev/full: exit status $status, said '$(cat job.err)'"
  done <<EOF
$capture --help
$capture --version
$capture audio --help
$capture frames --help
$capture content --help
$show --help
$show --version
EOF
fi

echo "--- no descriptors left: the real cause"
run_job 1 "cannot make a pipe: Too many open files" bash -c "ulimit -n 8 && exec \"$capture\" video --size 64x48 --to-position 0 fds.mkv"
[ ! -e fds.mkv ] || fail "out of descriptors: a file was left"

[ "$failures" -eq 0 ] && echo "outputs kept: all checks passed"
[ "$failures" -eq 0 ]
