#!/usr/bin/env bash
# What every capture job does to the place it writes, and how each ends when things go wrong:
# encoders that fail or hang, stop signals, links, FIFOs and devices, file-size limits, a full
# disk. Each case is one line of a table: the job's exit status, its message, and what is left.
# $1 quarterframe (unused), $2 quarterframe-capture, $3 the build directory (unused).
# After a pipe, grep and not grep -q: under pipefail a writer that grep -q cuts short fails it.
set -uo pipefail
set -m  # background jobs keep SIGINT, as they would when started from a terminal
capture="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
mounted=""
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
source "$here/output_checks.bash"

# --- Fake encoders: each a small script, first on PATH -------------------------------------------
# Each writes its pid where the test finds it, and (but the first) writes into its output, as
# ffmpeg does once it has opened it.
make_fake fails-at-once 'echo "fake: cannot open the output" >&2; exit 1'
make_fake fails-after-reading \
  'echo "half a video" > "$out"; head -c 500000 >/dev/null; echo "fake: write error" >&2; exit 1'
make_fake stops-reading 'echo "half a video" > "$out"; head -c 500000 >/dev/null; exec sleep 600'
make_fake never-exits \
  'echo "half a video" > "$out"; trap "" TERM; cat >/dev/null; cat <&3 >/dev/null; while :; do sleep 1; done'

echo "--- encoders that fail: exit 1 with their message, an older file kept, no new one"
for fake in fails-at-once fails-after-reading; do
  for existing in no yes; do
    rm -f out.mkv
    [ "$existing" = yes ] && echo "$PRECIOUS" >out.mkv
    run_job 1 "ffmpeg failed \(exit status 1\)" with_fake "$fake" "$capture" video --size 160x120 out.mkv
    grep -q "fake: " job.err || fail "$fake: the encoder's own message was not shown"
    if [ "$existing" = yes ]; then
      kept out.mkv || fail "$fake: the older file was changed"
    else
      [ ! -e out.mkv ] || fail "$fake: a file was left"
    fi
    no_temporaries .
  done
done

echo "--- encoders that hang, ended by a signal: 128+n within two seconds, no encoder left"
signal_number() { kill -l "$1"; }
for fake in stops-reading never-exits; do
  for signal in INT TERM HUP; do
    for existing in no yes; do
      rm -f out.mkv encoder.pid
      [ "$existing" = yes ] && echo "$PRECIOUS" >out.mkv
      # never-exits reads everything: a short capture, so that the wait is for its exit.
      to=47
      [ "$fake" = never-exits ] && to=0
      # A simple command, so that $! is the capture itself.
      PATH="$work/fake-$fake:/usr/bin:/bin" "$capture" video --size 160x120 --to-position "$to" out.mkv 2>job.err &
      pid=$!
      for _ in $(seq 200); do [ -s encoder.pid ] && break; sleep 0.05; done
      sleep 1  # until the capture waits on the encoder
      encoder=$(cat encoder.pid 2>/dev/null)
      kill -"$signal" "$pid"
      signalled=$(date +%s%N)
      for _ in $(seq 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
      took=$((($(date +%s%N) - signalled) / 1000000))
      if kill -0 "$pid" 2>/dev/null; then
        fail "$fake, SIG$signal: still running after $took ms"
        kill -KILL "$pid"
      fi
      wait "$pid"
      status=$?
      want=$((128 + $(signal_number "$signal")))
      [ "$status" = "$want" ] || fail "$fake, SIG$signal: exit status $status, expected $want"
      [ "$took" -le 2000 ] || fail "$fake, SIG$signal: ended $took ms after the signal"
      grep -q "interrupted; the partial video is removed" job.err ||
        fail "$fake, SIG$signal: no word of the interrupt: $(cat job.err)"
      # Still alive in the encoder's process group (a zombie waiting for init is not).
      left=$(ps -eo pgid=,pid=,stat=,args= | awk -v g="$encoder" '$1 == g && $3 !~ /^Z/')
      if [ -n "$encoder" ] && [ -n "$left" ]; then
        fail "$fake, SIG$signal: the encoder's processes are still there: $left"
        pkill -KILL -g "$encoder"
      fi
      if [ "$existing" = yes ]; then
        kept out.mkv || fail "$fake, SIG$signal: the older file was changed"
      else
        [ ! -e out.mkv ] || fail "$fake, SIG$signal: a file was left"
      fi
      no_temporaries .
    done
  done
done

echo "--- links, FIFOs, devices and standard output"
# A link: its target is replaced, the link stays.
for job in audio video; do
  ext=wav
  [ "$job" = video ] && ext=mkv
  mkdir -p real
  echo "$PRECIOUS" >"real/target.$ext"
  ln -sfn "real/target.$ext" "link.$ext"
  run_job 0 "" "$capture" "$job" --to-position 0 $([ "$job" = video ] && echo --size 160x120) "link.$ext"
  [ -L "link.$ext" ] || fail "$job through a link: the link was replaced"
  ! kept "real/target.$ext" && [ -s "real/target.$ext" ] ||
    fail "$job through a link: the target was not written"
  no_temporaries .
done
ffprobe -v error real/target.mkv || fail "the video written through a link does not play"
# A FIFO: streamed into, a FIFO still afterwards; the reader gets the whole WAV.
mkfifo sound.fifo
cat sound.fifo >from-fifo.wav &
reader=$!
run_job 0 "" "$capture" audio --to-position 0 sound.fifo
wait "$reader"
[ -p sound.fifo ] || fail "the FIFO is no longer a FIFO"
[ "$(head -c 4 from-fifo.wav)" = RIFF ] || fail "the FIFO's reader got no WAV"
"$capture" audio --to-position 0 direct.wav 2>/dev/null
tail -c +45 from-fifo.wav | cmp -s - <(tail -c +45 direct.wav) ||
  fail "the samples through the FIFO differ from the file's"
ffprobe -v error -show_entries stream=sample_rate -of csv=p=0 from-fifo.wav | grep 44100 >/dev/null ||
  fail "the streamed WAV's header is not read"
# A FIFO whose reader never comes: the job waits, and a signal ends it.
mkfifo nobody.fifo
"$capture" audio --to-position 0 nobody.fifo 2>job.err &
pid=$!
sleep 0.5
kill -TERM "$pid"
wait "$pid"
[ $? = 143 ] || fail "a FIFO nobody reads: SIGTERM did not end the job with 143"
[ -p nobody.fifo ] || fail "a FIFO nobody reads: it is no longer a FIFO"
# A device: written in place, never replaced, the reason reported.
if [ -w /dev/full ]; then
  run_job 1 "cannot write /dev/full: No space left on device" "$capture" audio --to-position 0 /dev/full
  [ -c /dev/full ] || fail "/dev/full is no longer a device"
fi
# Standard output, for the formats that stream.
"$capture" audio --to-position 0 - 2>/dev/null | cat >stdout.wav
cmp -s stdout.wav from-fifo.wav || fail "audio to '-' differs from audio to a FIFO"
"$capture" audio --to-position 0 /dev/stdout >devstdout.wav 2>/dev/null || fail "audio to /dev/stdout failed"
cmp -s devstdout.wav direct.wav || fail "audio to /dev/stdout (a file) is not the whole WAV"
"$capture" video --size 160x120 --to-position 0 - 2>stdout.err | cat >stdout.mkv
status=${PIPESTATUS[0]}
ffprobe -v error -show_entries stream=codec_type -of csv=p=0 stdout.mkv | grep video >/dev/null ||
  fail "video to '-' is not a video (exit status $status, $(wc -c <stdout.mkv) bytes: $(head -c 600 stdout.err))"
[ ! -e ./- ] || fail "a file named '-' was made"
for job in "png -" "frames -" "sheet -" "content -"; do
  # shellcheck disable=SC2086
  run_job 2 "" "$capture" $job
done

echo "--- refused before anything is written: --log naming the output (exit 2)"
echo "$PRECIOUS" >same.mkv
ln -sfn same.mkv same-link.mkv
run_job 2 "--log names the output itself" "$capture" video --log same.mkv same.mkv
run_job 2 "--log names the output itself" "$capture" video --log same-link.mkv same.mkv
echo "$PRECIOUS" >same.wav
run_job 2 "--log names the output itself" "$capture" audio --log ./same.wav same.wav
kept same.wav || fail "a refused capture changed its output"
run_job 2 "--log names the output itself" "$capture" audio --log - -
kept same.mkv || fail "a refused capture changed its output"

echo "--- the png job's directory: its own names only, stale frames of a longer run removed"
mkdir frames
echo "$PRECIOUS" >frames/notes.txt
"$capture" png --size 64x48 --to-position 1 frames 2>/dev/null || fail "the png job failed"
long=$(ls frames | grep -c '^frame-')
run_job 0 "" "$capture" png --size 64x48 --to-position 0 --log short.log frames
short=$(ls frames | grep -c '^frame-')
[ "$short" = "$(awk '$1 == "frames" { print $2 }' short.log)" ] && [ "$short" -lt "$long" ] ||
  fail "the png job left frames of the longer run before ($short files, $long before)"
kept frames/notes.txt || fail "the png job touched a file not its own"
# An interrupt takes away only what this run made (frame-999999.png: an older run's, listed
# as the capture lists its own).
echo "$PRECIOUS" >frames/frame-999999.png
echo frame-999999.png >>frames/.quarterframe-capture-files
"$capture" png --size 64x48 frames-new 2>/dev/null &
pid=$!
for _ in $(seq 400); do [ "$(find frames-new -name 'frame-*' 2>/dev/null | wc -l)" -gt 20 ] && break; sleep 0.05; done
kill -INT "$pid"
wait "$pid"
[ $? = 130 ] || fail "png, SIGINT: not 130"
[ ! -e frames-new ] || fail "png, SIGINT: the frames it made (or their directory) are still there"
"$capture" png --size 64x48 frames 2>/dev/null &
pid=$!
sleep 2
kill -HUP "$pid"
wait "$pid"
[ $? = 129 ] || fail "png, SIGHUP: not 129"
kept frames/frame-999999.png && kept frames/notes.txt ||
  fail "png, SIGHUP: a file that was there before was removed or changed"
no_temporaries .

echo "--- a file-size limit: exit 1 with the reason, nothing half made, an older file kept"
limited() {  # limited KB CMD...: the command under ulimit -f
  local kb=$1
  shift
  (ulimit -f "$kb" && exec "$@")
}
mkdir limit
echo "$PRECIOUS" >limit/old.wav
echo "$PRECIOUS" >limit/old.png
echo "$PRECIOUS" >limit/old.mkv
run_job 1 "File too large" limited 64 "$capture" audio --to-position 0 limit/old.wav
run_job 1 "File too large" limited 64 "$capture" sheet limit/old.png
run_job 1 "File too large|File size limit exceeded" limited 64 "$capture" video --size 320x240 --to-position 1 limit/old.mkv
for f in limit/old.wav limit/old.png limit/old.mkv; do
  kept "$f" || fail "ulimit -f: $f was changed"
done
run_job 1 "File too large" limited 8 "$capture" png --size 320x240 --to-position 0 limit/png
run_job 1 "File too large" limited 32 "$capture" content limit/content
run_job 1 "File too large" limited 32 "$capture" frames limit/frames --passes 1:3
for d in png content frames; do [ ! -e "limit/$d" ] || fail "ulimit -f: limit/$d was left"; done
no_temporaries limit

echo "--- threads the system will not start (500 MB stacks in 700 MB): fewer, or exit 1 saying so"
few_threads() { (ulimit -s 500000 && ulimit -v 700000 && exec "$@"); }
few_threads "$capture" png --size 64x48 --to-position 0 --threads 4 few >job.out 2>job.err
status=$?
if grep -q Sanitizer job.err; then
  echo "SKIP: a sanitizer build does not start in 700 MB"
else
  [ "$status" = 0 ] || fail "png with threads refused: exit status $status ($(head -c 300 job.err))"
  run_job 1 "cannot start a thread: Resource temporarily unavailable" \
    few_threads "$capture" video --size 64x48 --to-position 0 --threads 4 few.mkv
  [ ! -e few.mkv ] || fail "video with threads refused: a file was left"
  no_temporaries .
fi

echo "--- the largest pictures: memory bounded whatever the threads, or exit 1 saying it ran out"
# 64 threads of 8192x8192 pictures once took 26 GB; the pipeline keeps about 1.8 GB in flight.
# A virtual-memory limit tells, with no timing: within 4 GB the run ends, below it fails cleanly.
while IFS='|' read -r limit threads want message; do
  rm -rf big
  (ulimit -v "$limit" && exec "$capture" png --size 8192x8192 --to 0.02 --threads "$threads" -q big) \
    >job.out 2>job.err
  status=$?
  if grep -q Sanitizer job.err; then
    echo "SKIP: a sanitizer build does not start under a memory limit"
    break
  fi
  [ "$status" = "$want" ] || fail "8192x8192, $threads threads in $limit KB: exit $status, expected $want ($(head -c 300 job.err))"
  [ -z "$message" ] || grep -q "$message" job.err || fail "8192x8192 in $limit KB: no '$message' in: $(head -c 300 job.err)"
  if [ "$want" = 0 ]; then
    [ -s big/frame-000000.png ] || fail "8192x8192 in $limit KB: no frame: $(ls -A big | head -3)"
  else
    [ ! -e big ] || fail "8192x8192 in $limit KB: left $(ls -A big | head -3)"
  fi
done <<'CASES'
4000000|64|0|
1200000|1|1|out of memory
CASES
rm -rf big
no_temporaries .

echo "--- long and unwritable names: the reason, not a guess"
long_name=$(printf 'n%.0s' $(seq 100000))
run_job 1 "File name too long" "$capture" audio --to-position 0 "$long_name.wav"
[ "$(wc -c <job.err)" -lt 1000 ] || fail "a 100 kB name filled the message"
run_job 1 "No such file or directory" "$capture" audio --to-position 0 missing/dir/a.wav
touch plain-file
run_job 1 "Not a directory" "$capture" frames plain-file/sub --passes 1:1

echo "--- a full disk and a read-only one (a small tmpfs)"
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: mounting a small tmpfs needs root"
elif ! { mkdir small && mount -t tmpfs -o size=256k tmpfs small 2>mount.err; }; then
  echo "SKIP: no tmpfs could be mounted: $(cat mount.err)"
else
  mounted="$work/small"
  echo "$PRECIOUS" >small/old.wav
  echo "$PRECIOUS" >small/old.png
  echo "$PRECIOUS" >small/old.mkv
  run_job 1 "No space left on device" "$capture" audio --to-position 1 small/old.wav
  run_job 1 "No space left on device" "$capture" sheet small/old.png
  run_job 1 "No space left on device" "$capture" video --lossless --size 320x240 --to-position 1 small/old.mkv
  run_job 1 "No space left on device" "$capture" png --size 320x240 --to-position 0 small/png
  run_job 1 "No space left on device" "$capture" content small/content
  run_job 1 "No space left on device" "$capture" frames small/frames --passes 1:9
  for f in old.wav old.png old.mkv; do
    kept "small/$f" || fail "disk full: small/$f was changed"
  done
  for d in png content frames; do [ ! -e "small/$d" ] || fail "disk full: small/$d was left"; done
  no_temporaries small
  mount -o remount,ro small
  run_job 1 "Read-only file system" "$capture" frames small/frames --passes 1:1
  run_job 1 "Read-only file system" "$capture" audio --to-position 0 small/old.wav
fi

[ "$failures" -eq 0 ] && echo "outputs: all checks passed"
[ "$failures" -eq 0 ]
